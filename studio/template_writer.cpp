#include "studio/template_writer.h"

#include "common/atomic_file.h"
#include "common/base64.h"
#include "common/error.h"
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

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string colour(uint32_t argb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
  return text;
}

const char* kindTag(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label:
      return "label";
    case ComponentKind::Memo:
      return "memo";
    case ComponentKind::DBText:
      return "dbtext";
    case ComponentKind::DBMemo:
      return "dbmemo";
    case ComponentKind::Image:
      return "image";
    case ComponentKind::Line:
      return "line";
    case ComponentKind::Rectangle:
      return "rect";
    case ComponentKind::SystemVariable:
      return "sysvar";
    case ComponentKind::DBCalc:
      return "dbcalc";
    case ComponentKind::SubReport:
      return "subreport";
  }
  return "label";
}

const char* variableName(SystemVariableKind v) {
  switch (v) {
    case SystemVariableKind::PageNumber:
      return "pageNumber";
    case SystemVariableKind::PageCount:
      return "pageCount";
    case SystemVariableKind::PageNofM:
      return "pageNofM";
    case SystemVariableKind::PrintDate:
      return "printDate";
    case SystemVariableKind::PrintDateTime:
      return "printDateTime";
  }
  return "pageNumber";
}

const char* calculationName(CalcKind calc) {
  switch (calc) {
    case CalcKind::Sum:
      return "sum";
    case CalcKind::Count:
      return "count";
    case CalcKind::Average:
      return "average";
    case CalcKind::Minimum:
      return "min";
    case CalcKind::Maximum:
      return "max";
  }
  return "sum";
}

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
    n.append_attribute("height") = number(b.height).c_str();
    if (b.dynamicHeight != (b.kind == BandKind::Detail)) n.append_attribute("dynamic") = b.dynamicHeight;
    if (!b.visible) n.append_attribute("visible") = false;
    std::set<std::string> names;
    for (const auto& c : b.components) names.insert(c.name);
    for (const auto& c : b.components) component(n.append_child(kindTag(c.kind)), c, names);
  }

 private:
  // `bandNames`: the component names of the component's band, the only ones it may move with.
  void component(pugi::xml_node n, const Component& c, const std::set<std::string>& bandNames) {
    if (!c.name.empty()) n.append_attribute("name") = c.name.c_str();
    if (!c.userName.empty() && c.userName != c.name) n.append_attribute("userName") = c.userName.c_str();
    if (!c.onPrint.empty()) n.append_attribute("onPrint") = c.onPrint.c_str();
    n.append_attribute("x") = number(c.x).c_str();
    n.append_attribute("y") = number(c.y).c_str();
    n.append_attribute("width") = number(c.width).c_str();
    n.append_attribute("height") = number(c.height).c_str();
    if (!c.visible) n.append_attribute("visible") = false;
    if (!c.row.empty()) n.append_attribute("row") = c.row.c_str();
    // A component moved to another band, or whose partner was deleted, no longer moves with it: a
    // name from outside the band would make the template unreadable.
    if (!c.shiftRelativeTo.empty() && c.shiftRelativeTo != c.name && bandNames.count(c.shiftRelativeTo))
      n.append_attribute("shiftRelativeTo") = c.shiftRelativeTo.c_str();
    if (!c.stretchTo.empty() && c.stretchTo != c.name && bandNames.count(c.stretchTo))
      n.append_attribute("stretchTo") = c.stretchTo.c_str();
    switch (c.kind) {
      case ComponentKind::Image:
        image(n, c);
        break;
      case ComponentKind::Line:
      case ComponentKind::Rectangle:
        shape(n, c);
        break;
      case ComponentKind::SubReport:
        // Without a pipeline a subreport is a block that prints once; the attribute is left out.
        if (c.subReport && !c.subReport->section.pipeline.empty())
          n.append_attribute("pipeline") = c.subReport->section.pipeline.c_str();
        if (c.subReport && !c.subReport->printIf.field.empty())
          n.append_attribute(c.subReport->printIf.whenEmpty ? "printUnless" : "printIf") =
              (c.subReport->printIf.pipeline + "." + c.subReport->printIf.field).c_str();
        if (c.subReport) section(n, c.subReport->section);
        else n.append_child("detail").append_attribute("height") = "0";
        break;
      default:
        text(n, c);
        break;
    }
  }

  void text(pugi::xml_node n, const Component& c) {
    if (c.font.family != "Arial") n.append_attribute("font") = c.font.family.c_str();
    if (c.font.size != 10) n.append_attribute("size") = number(c.font.size).c_str();
    if (c.font.bold) n.append_attribute("bold") = true;
    if (c.font.italic) n.append_attribute("italic") = true;
    if ((c.font.color & 0xFFFFFFu) != 0) n.append_attribute("color") = colour(c.font.color).c_str();
    const Align defaultAlign = c.kind == ComponentKind::DBCalc ? Align::Right : Align::Left;
    if (c.align != defaultAlign)
      n.append_attribute("align") = c.align == Align::Center ? "center" : c.align == Align::Right ? "right" : "left";
    const bool multiLine = c.kind == ComponentKind::Memo || c.kind == ComponentKind::DBMemo;
    if (c.wordWrap != multiLine) n.append_attribute("wrap") = c.wordWrap;
    if (c.stretch != multiLine) n.append_attribute("stretch") = c.stretch;
    if (c.shrinkToFit) n.append_attribute("shrink") = true;
    if (c.collapseBlanks != (c.kind == ComponentKind::DBText && !c.wordWrap))
      n.append_attribute("collapse") = c.collapseBlanks;
    if (!c.transparent) n.append_attribute("background") = colour(c.backColor).c_str();
    if (!c.displayFormat.empty()) n.append_attribute("format") = c.displayFormat.c_str();
    if (!c.pipeline.empty()) n.append_attribute("pipeline") = c.pipeline.c_str();
    if (!c.field.empty()) n.append_attribute("field") = c.field.c_str();
    if (c.kind == ComponentKind::SystemVariable) n.append_attribute("type") = variableName(c.variable);
    if (c.kind == ComponentKind::DBCalc) {
      if (c.calc != CalcKind::Sum) n.append_attribute("calc") = calculationName(c.calc);
      if (c.resetOn != ResetOn::Report) n.append_attribute("reset") = c.resetOn == ResetOn::Page ? "page" : "group";
      if (!c.resetGroup.empty()) n.append_attribute("group") = c.resetGroup.c_str();
    }
    // Memo texts keep their line breaks as element text; captions stay attributes.
    if (c.text.find('\n') != std::string::npos) n.text() = c.text.c_str();
    else if (!c.text.empty()) n.append_attribute("text") = c.text.c_str();
  }

  void shape(pugi::xml_node n, const Component& c) {
    if (c.kind == ComponentKind::Line && c.lineSide != LineSide::Top) {
      const char* side = c.lineSide == LineSide::Bottom  ? "bottom"
                         : c.lineSide == LineSide::Left  ? "left"
                         : c.lineSide == LineSide::Right ? "right"
                                                         : "top";
      n.append_attribute("side") = side;
    }
    // The loader's default: no outline for a filled rectangle, a thin one otherwise.
    const double defaultPen = c.kind == ComponentKind::Rectangle && c.fillColor ? 0 : 0.25;
    if (c.penWidth != defaultPen) n.append_attribute("pen") = number(c.penWidth).c_str();
    if ((c.penColor & 0xFFFFFFu) != 0) n.append_attribute("color") = colour(c.penColor).c_str();
    if (c.fillColor) n.append_attribute("fill") = colour(c.fillColor).c_str();
    if (c.stretchWithBand) n.append_attribute("stretchWithBand") = true;
  }

  void image(pugi::xml_node n, const Component& c) {
    if (!c.keepAspect) n.append_attribute("keepAspect") = false;
    if (!c.center) n.append_attribute("center") = false;
    if (c.picture && !c.picture->smooth) n.append_attribute("smooth") = false;
    // Files are stored relative to the template so that a folder of templates can move.
    if (!c.imageFile.empty()) {
      std::error_code ec;
      const auto relative = std::filesystem::relative(c.imageFile, folder_, ec);
      n.append_attribute("file") = (ec || relative.empty() ? c.imageFile : relative.string()).c_str();
    } else if (c.picture && !c.picture->bitmap.empty()) {
      n.text() = embeddedPng(c.picture->bitmap).c_str();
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
  page.append_attribute("width") = number(report.page.width).c_str();
  page.append_attribute("height") = number(report.page.height).c_str();
  if (report.page.landscape) page.append_attribute("orientation") = "landscape";
  page.append_attribute("marginTop") = number(report.page.marginTop).c_str();
  page.append_attribute("marginBottom") = number(report.page.marginBottom).c_str();
  page.append_attribute("marginLeft") = number(report.page.marginLeft).c_str();
  page.append_attribute("marginRight") = number(report.page.marginRight).c_str();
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
