#include "studio/template_writer.h"

#include "common/atomic_file.h"
#include "common/base64.h"
#include "common/error.h"
#include "report/render/component_attributes.h"
#include "common/file_reading.h"
#include "report/render/picture_io.h"
#include "report/render/template_loader.h"
#include "studio/template_merge.h"

#include <QBuffer>
#include <QImage>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>

namespace fe::studio {

using namespace fe::report;

namespace {

// A picture that came embedded in the template goes back embedded, as base64 PNG.
std::string embeddedPng(const Bitmap32& bitmap) {
  QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height, bitmap.width * 4,
               QImage::Format_ARGB32_Premultiplied);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return fe::encodeBase64(std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

class Writer {
 public:
  explicit Writer(const std::string& templatePath) {
    const std::filesystem::path p(templatePath);
    folder_ = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  }

  void section(pugi::xml_node n, const Section& s) {
    if (s.hasTitle) band(n.append_child("title"), s.title);
    if (s.hasColumnHeader) band(n.append_child("columnHeader"), s.columnHeader);
    for (const auto& g : s.groups) {
      pugi::xml_node group = n.append_child("group");
      group.append_attribute("name") = g.name.c_str();
      group.append_attribute("field") = g.field.c_str();
      band(group.append_child("header"), g.header);
      band(group.append_child("footer"), g.footer);
    }
    band(n.append_child("detail"), s.detail);
    if (s.hasSummary) band(n.append_child("summary"), s.summary);
  }

  void band(pugi::xml_node n, const Band& b) {
    n.append_attribute("height") = measureText(b.height).c_str();
    if (b.dynamicHeight != (b.kind == BandKind::Detail)) n.append_attribute("dynamic") = b.dynamicHeight;
    if (!b.visible) n.append_attribute("visible") = false;
    std::set<std::string> names;
    for (const auto& c : b.components) names.insert(c.name);
    for (const auto& c : b.components) component(n.append_child(componentTag(c.kind)), c, names);
  }

 private:
  // Every attribute of the component's kind, from the attribute table, in its order; only what
  // differs from the loader's defaults. `bandNames`: the component names of the component's band,
  // the only ones it may move with.
  void component(pugi::xml_node n, const Component& c, const std::set<std::string>& bandNames) {
    for (const ComponentAttribute& a : componentAttributes()) {
      if (!appliesTo(a, c.kind)) continue;
      if (!a.get) {
        writeByHand(n, c, a.name);
        continue;
      }
      const std::string value = a.get(c);
      if (value.empty() && a.type == AttributeType::Text) continue;
      if (!(a.alwaysWritten & kindBit(c.kind)) && value == a.fallback(c)) continue;
      // A component moved to another band, or whose partner was deleted, no longer moves with it:
      // a name from outside the band would make the template unreadable.
      const std::string_view name = a.name;
      if ((name == "shiftRelativeTo" || name == "stretchTo") && (value == c.name || !bandNames.count(value))) continue;
      n.append_attribute(a.name) = value.c_str();
    }
    if (c.kind != ComponentKind::SubReport) return;
    if (c.subReport) section(n, c.subReport->section);
    else n.append_child("detail").append_attribute("height") = "0";
  }

  // The attributes the table leaves to the loader and the writer.
  void writeByHand(pugi::xml_node n, const Component& c, std::string_view attribute) {
    if (attribute == "text") {
      // Memo texts keep their line breaks as element text; captions stay attributes.
      if (c.text.find('\n') != std::string::npos) n.text() = c.text.c_str();
      else if (!c.text.empty()) n.append_attribute("text") = c.text.c_str();
    } else if (attribute == "smooth") {
      if (c.picture && !c.picture->smooth) n.append_attribute("smooth") = false;
    } else if (attribute == "file") {
      // Files are stored relative to the template so that a folder of templates can move.
      if (!c.imageFile.empty()) {
        std::error_code ec;
        const auto relative = std::filesystem::relative(c.imageFile, folder_, ec);
        n.append_attribute("file") = (ec || relative.empty() ? c.imageFile : relative.string()).c_str();
      } else if (c.picture && !c.picture->bitmap.empty()) {
        n.text() = embeddedPng(c.picture->bitmap).c_str();
      }
    } else if (attribute == "pipeline") {
      // Without a pipeline a subreport is a block that prints once; the attribute is left out.
      if (c.subReport && !c.subReport->section.pipeline.empty())
        n.append_attribute("pipeline") = c.subReport->section.pipeline.c_str();
    } else if (attribute == "printIf" || attribute == "printUnless") {
      const FieldCondition* condition = c.subReport ? &c.subReport->printIf : nullptr;
      if (condition && !condition->field.empty() && condition->whenEmpty == (attribute == "printUnless"))
        n.append_attribute(attribute.data()) = (condition->pipeline + "." + condition->field).c_str();
    }
  }

  std::filesystem::path folder_;
};

}  // namespace

std::string templateText(const Report& report, const std::string& templatePath) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("report");
  if (!report.name.empty()) root.append_attribute("name") = report.name.c_str();
  root.append_attribute("version") = "1";
  pugi::xml_node page = root.append_child("page");
  page.append_attribute("paper") = report.page.paper.c_str();
  page.append_attribute("width") = measureText(report.page.width).c_str();
  page.append_attribute("height") = measureText(report.page.height).c_str();
  if (report.page.landscape) page.append_attribute("orientation") = "landscape";
  page.append_attribute("marginTop") = measureText(report.page.marginTop).c_str();
  page.append_attribute("marginBottom") = measureText(report.page.marginBottom).c_str();
  page.append_attribute("marginLeft") = measureText(report.page.marginLeft).c_str();
  page.append_attribute("marginRight") = measureText(report.page.marginRight).c_str();
  if (report.page.continuous) page.append_attribute("continuous") = true;
  for (const auto& p : report.parameters) {
    pugi::xml_node param = root.append_child("parameter");
    param.append_attribute("name") = p.name.c_str();
    param.append_attribute("type") = p.type.c_str();
    // A design run's RAP value is the run's, not the template's.
    param.append_attribute("value") = p.name == "RAP" ? "" : p.value.c_str();
  }
  Writer writer(templatePath);
  if (report.hasPageHeader) writer.band(root.append_child("pageHeader"), report.pageHeader);
  pugi::xml_node body = root.append_child("body");
  body.append_attribute("pipeline") = report.body.pipeline.c_str();
  writer.section(body, report.body);
  if (report.hasPageFooter) writer.band(root.append_child("pageFooter"), report.pageFooter);
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

namespace {

// The text laid over the file's previous text (comments, order, spelling), as long as it still
// means exactly what `text` means; otherwise `text`.
std::string keepPreviousForm(const std::string& text, const TemplateForm& form, const std::string& path) {
  if (form.fileText.empty()) return text;
  // From the closest to the previous form to the least close: the edits alone, then without
  // knowing what was edited.
  struct Try {
    const std::string& base;
    bool keepOmitted, keepOrder;
  };
  const std::string none;
  const Try tries[] = {{form.writtenText, true, true}, {none, true, true}, {none, true, false}, {none, false, false}};
  for (const Try& t : tries) {
    const std::string merged = mergeTemplateText(form.fileText, t.base, text, t.keepOmitted, t.keepOrder);
    try {
      if (templateText(fe::report::parseTemplate(merged, path), path) == text) return merged;
    } catch (const fe::Error&) {}
  }
  return text;
}

}  // namespace

void saveTemplate(const Report& report, const std::string& path, TemplateForm* form) {
  const std::string written = templateText(report, path);
  // What cannot be read back is not written: a template saved today must open tomorrow, and the
  // previous file stays as it was.
  fe::report::parseTemplate(written, path);
  // Also under another name: copying a bundled template is how a new one starts, and its comments
  // and order go with it.
  const std::string text = form ? keepPreviousForm(written, *form, path) : written;
  fe::writeFileAtomically(path, text, "la plantilla");
  if (form) *form = TemplateForm{text, written};
}

TemplateForm readTemplateForm(const Report& report, const std::string& path) {
  std::string text;
  try {
    text = fe::readSmallRegularFile(path, std::numeric_limits<size_t>::max(), fe::kind::EFileError, "La plantilla");
  } catch (const fe::Error&) {
    return {};  // without the file as written, the template is saved in our own form
  }
  return TemplateForm{std::move(text), templateText(report, path)};
}

}  // namespace fe::studio
