#include "report/render/template_loader.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "common/file_stamp.h"
#include "common/xml_position.h"
#include "report/render/component_attributes.h"
#include "report/render/picture_io.h"
#include "report/render/report_walk.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace fe::report {
namespace {

// Subreports nest by recursion here, in the layout and in the renderer; each level costs a few
// kilobytes of stack, and a host's thread may have as little as 1 MB. Real templates nest two or
// three levels deep.
constexpr int kMaxSubreportDepth = 32;

const std::map<std::string, bool> kOrientations = {{"portrait", false}, {"landscape", true}};

// The bands a <body> or <subreport> may hold, and which flag says the template has it (the detail
// band is always printed, so it has none).
struct SectionBandTag {
  BandKind kind;
  Band Section::*band;
  bool Section::*present;
};
const std::map<std::string, SectionBandTag> kSectionBands = {
    {"title", {BandKind::Title, &Section::title, &Section::hasTitle}},
    {"columnHeader", {BandKind::ColumnHeader, &Section::columnHeader, &Section::hasColumnHeader}},
    {"detail", {BandKind::Detail, &Section::detail, nullptr}},
    {"summary", {BandKind::Summary, &Section::summary, &Section::hasSummary}}};

// The bands of a <group>.
struct GroupBandTag {
  BandKind kind;
  Band Group::*band;
};
const std::map<std::string, GroupBandTag> kGroupBands = {{"header", {BandKind::GroupHeader, &Group::header}},
                                                         {"footer", {BandKind::GroupFooter, &Group::footer}}};

class Loader {
 public:
  Loader(std::string_view xml, std::string fileName) : xml_(xml), fileName_(std::move(fileName)) {
    const std::filesystem::path p(fileName_);
    folder_ = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  }

  Report load() {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default);
    if (!parsed)
      raise(kind::ETemplateError,
            "La plantilla \"" + fileName_ + "\" " + notValidXmlAt(xml_, parsed.offset, xmlLibrarySays("pugixml", parsed.description())));
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "report") fail(root, "el elemento raíz debe ser <report>");
    checkAttributes(root, {"name", "version"});
    Report report;
    report.sourceFile = fileName_;
    report.name = root.attribute("name").value();
    // The elements a <report> may hold, each with the member that reads it.
    using ElementReader = void (Loader::*)(pugi::xml_node, Report&);
    static const std::map<std::string, ElementReader> kReportElements = {{"page", &Loader::readPage},
                                                                         {"parameter", &Loader::readParameter},
                                                                         {"pageHeader", &Loader::readPageHeader},
                                                                         {"pageFooter", &Loader::readPageFooter},
                                                                         {"body", &Loader::readBody}};
    for (pugi::xml_node n : root.children()) {
      if (n.type() != pugi::node_element) continue;
      auto reader = kReportElements.find(n.name());
      if (reader == kReportElements.end()) fail(n, "elemento <" + std::string(n.name()) + "> desconocido en <report>");
      (this->*reader->second)(n, report);
    }
    if (!hasBody_) fail(root, "falta el elemento <body>");
    checkUniqueNames(report);
    return report;
  }

 private:
  [[noreturn]] void fail(pugi::xml_node n, const std::string& what) const {
    raise(kind::ETemplateError, "Plantilla \"" + fileName_ + "\", línea " +
                                    std::to_string(positionAt(xml_, n.offset_debug()).line) + ": " + what);
  }

  void checkAttributes(pugi::xml_node n, const std::set<std::string>& allowed,
                       const std::set<std::string>& more = {}) const {
    for (pugi::xml_attribute a : n.attributes())
      if (!allowed.count(a.name()) && !more.count(a.name()))
        fail(n, "atributo \"" + std::string(a.name()) + "\" desconocido en <" + n.name() + ">");
  }

  std::string required(pugi::xml_node n, const char* name) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) fail(n, "falta el atributo \"" + std::string(name) + "\" en <" + n.name() + ">");
    return a.value();
  }

  double number(pugi::xml_node n, const char* name, double fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string text = a.value();
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 10000)
      fail(n, "el atributo " + std::string(name) + "=\"" + text + "\" no es una medida válida en milímetros");
    return value;
  }

  bool flag(pugi::xml_node n, const char* name, bool fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    if (v == "true") return true;
    if (v == "false") return false;
    fail(n, "el atributo " + std::string(name) + "=\"" + v + "\" debe ser true o false");
  }

  uint32_t color(pugi::xml_node n, const char* name, uint32_t fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string v = a.value();
    unsigned value = 0;
    if (v.size() == 7 && v[0] == '#') {
      auto [end, ec] = std::from_chars(v.data() + 1, v.data() + 7, value, 16);
      if (ec == std::errc() && end == v.data() + 7) return 0xFF000000u | value;
    }
    fail(n, "el atributo " + std::string(name) + "=\"" + v + "\" no es un color #RRGGBB");
  }

  template <typename T>
  T choice(pugi::xml_node n, const char* name, const std::map<std::string, T>& options, T fallback) const {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    auto it = options.find(a.value());
    if (it == options.end()) fail(n, "valor \"" + std::string(a.value()) + "\" no válido para " + name);
    return it->second;
  }

  void readPage(pugi::xml_node n, Report& report) {
    PageSetup& page = report.page;
    checkAttributes(n, {"paper", "width", "height", "orientation", "marginTop", "marginBottom", "marginLeft",
                        "marginRight", "continuous"});
    page.paper = n.attribute("paper").as_string(page.paper.c_str());
    page.width = number(n, "width", page.width);
    page.height = number(n, "height", page.height);
    page.landscape = choice(n, "orientation", kOrientations, false);
    page.marginTop = number(n, "marginTop", page.marginTop);
    page.marginBottom = number(n, "marginBottom", page.marginBottom);
    page.marginLeft = number(n, "marginLeft", page.marginLeft);
    page.marginRight = number(n, "marginRight", page.marginRight);
    page.continuous = flag(n, "continuous", false);
  }

  void readParameter(pugi::xml_node n, Report& report) {
    checkAttributes(n, {"name", "type", "value"});
    report.parameters.push_back(
        {required(n, "name"), n.attribute("type").as_string("string"), n.attribute("value").value()});
  }

  void readPageHeader(pugi::xml_node n, Report& report) {
    readBand(n, report.pageHeader, BandKind::PageHeader);
    report.hasPageHeader = true;
  }

  void readPageFooter(pugi::xml_node n, Report& report) {
    readBand(n, report.pageFooter, BandKind::PageFooter);
    report.hasPageFooter = true;
  }

  void readBody(pugi::xml_node n, Report& report) {
    checkAttributes(n, {"pipeline"});
    report.body.pipeline = n.attribute("pipeline").value();
    readSection(n, report.body);
    hasBody_ = true;
  }

  void readSection(pugi::xml_node n, Section& section) {
    bool hasDetail = false;
    for (pugi::xml_node child : n.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string tag = child.name();
      if (tag == "group") {
        readGroup(child, section);
        continue;
      }
      auto band = kSectionBands.find(tag);
      if (band == kSectionBands.end()) fail(child, "elemento <" + tag + "> desconocido en <" + n.name() + ">");
      const SectionBandTag& t = band->second;
      readBand(child, section.*t.band, t.kind);
      if (t.present) section.*t.present = true;
      else hasDetail = true;
    }
    if (!hasDetail) fail(n, "falta el elemento <detail> en <" + std::string(n.name()) + ">");
  }

  void readGroup(pugi::xml_node n, Section& section) {
    checkAttributes(n, {"name", "field"});
    Group group;
    group.name = required(n, "name");
    group.field = required(n, "field");
    for (pugi::xml_node child : n.children()) {
      if (child.type() != pugi::node_element) continue;
      auto band = kGroupBands.find(child.name());
      if (band == kGroupBands.end()) fail(child, "elemento <" + std::string(child.name()) + "> desconocido en <group>");
      readBand(child, group.*band->second.band, band->second.kind);
    }
    section.groups.push_back(std::move(group));
  }

  void readBand(pugi::xml_node n, Band& band, BandKind kind) {
    checkAttributes(n, {"height", "dynamic", "visible"});
    band.kind = kind;
    band.height = number(n, "height", 0);
    band.dynamicHeight = flag(n, "dynamic", kind == BandKind::Detail);
    band.visible = flag(n, "visible", true);
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node child : n.children()) {
      if (child.type() != pugi::node_element) continue;
      band.components.push_back(readComponent(child));
      nodes.push_back(child);
    }
    // A component moves with one of its own band: any other name is a mistake worth naming.
    std::set<std::string> names;
    for (const auto& c : band.components) names.insert(c.name);
    for (size_t i = 0; i < band.components.size(); ++i) {
      const Component& c = band.components[i];
      for (const auto& [attribute, other] :
           {std::pair{"shiftRelativeTo", &c.shiftRelativeTo}, std::pair{"stretchTo", &c.stretchTo}})
        if (!other->empty() && !names.count(*other))
          fail(nodes[i], std::string(attribute) + "=\"" + *other + "\" no nombra un componente de la misma banda");
    }
  }

  Component readComponent(pugi::xml_node n) {
    const std::optional<ComponentKind> kind = componentKindOf(n.name());
    if (!kind) fail(n, "componente <" + std::string(n.name()) + "> desconocido");
    Component c;
    c.kind = *kind;
    readAttributes(n, c);
    switch (c.kind) {
      case ComponentKind::Image:
        readImage(n, c);
        break;
      case ComponentKind::SubReport:
        c.subReport = std::make_shared<SubReport>();
        c.subReport->printIf = fieldCondition(n);
        // Without a pipeline the subreport is a child block that prints once: a part of a band
        // that is kept together and moves to the next page as a whole.
        c.subReport->section.pipeline = n.attribute("pipeline").value();
        if (++subreportDepth_ > kMaxSubreportDepth)
          fail(n, "los subreportes anidan más de " + std::to_string(kMaxSubreportDepth) + " niveles");
        readSection(n, c.subReport->section);
        --subreportDepth_;
        break;
      case ComponentKind::Line:
      case ComponentKind::Rectangle:
        break;
      default:
        c.text = n.attribute("text") ? n.attribute("text").value() : n.text().get();
        break;
    }
    return c;
  }

  // Every attribute of the component's kind from the attribute table: the given ones first, then
  // the defaults of the others, some of which follow what was given (a filled rectangle's pen).
  void readAttributes(pugi::xml_node n, Component& c) const {
    const auto attributes = componentAttributes();
    for (pugi::xml_attribute a : n.attributes()) {
      const bool known = std::any_of(attributes.begin(), attributes.end(), [&](const ComponentAttribute& row) {
        return appliesTo(row, c.kind) && std::string_view(row.name) == a.name();
      });
      if (!known) fail(n, "atributo \"" + std::string(a.name()) + "\" desconocido en <" + n.name() + ">");
    }
    std::vector<const ComponentAttribute*> absent;
    for (const ComponentAttribute& row : attributes) {
      if (!appliesTo(row, c.kind) || !row.set) continue;
      const pugi::xml_attribute a = n.attribute(row.name);
      if (!a) {
        if (row.required & kindBit(c.kind)) required(n, row.name);
        absent.push_back(&row);
        continue;
      }
      switch (row.type) {
        case AttributeType::Measure:
          number(n, row.name, 0);
          break;
        case AttributeType::Flag:
          flag(n, row.name, false);
          break;
        case AttributeType::Colour:
          color(n, row.name, 0);
          break;
        case AttributeType::Text:
        case AttributeType::Choice:
          break;
      }
      if (!row.set(c, a.value())) fail(n, "valor \"" + std::string(a.value()) + "\" no válido para " + row.name);
    }
    for (const ComponentAttribute* row : absent) row->set(c, row->fallback(c));
  }

  // printIf="PIPELINE.FIELD" (prints when the field is filled) or printUnless (when it is empty).
  FieldCondition fieldCondition(pugi::xml_node n) {
    FieldCondition condition;
    const bool unless = n.attribute("printUnless");
    if (unless && n.attribute("printIf")) fail(n, "printIf y printUnless no pueden ir juntos");
    const std::string value = n.attribute(unless ? "printUnless" : "printIf").value();
    if (value.empty()) return condition;
    const size_t dot = value.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == value.size())
      fail(n, "\"" + value + "\" no es TUBERIA.CAMPO");
    condition.pipeline = value.substr(0, dot);
    condition.field = value.substr(dot + 1);
    condition.whenEmpty = unless;
    return condition;
  }

  void readImage(pugi::xml_node n, Component& c) {
    const bool smooth = flag(n, "smooth", true);
    std::optional<Picture> picture;
    // A picture drawn without smoothing keeps its pixels: scaling would blur its edges.
    const PrintBox box = smooth ? PrintBox{c.width, c.height, c.keepAspect} : PrintBox{};
    std::string why;
    if (pugi::xml_attribute file = n.attribute("file")) {
      const std::filesystem::path path = folder_ / file.value();
      c.imageFile = path.string();
      picture = loadPngFile(c.imageFile, box, &why);
      if (!picture) fail(n, "no se pudo leer la imagen PNG \"" + c.imageFile + "\": " + why);
    } else if (std::string data = n.text().get(); !data.empty()) {
      auto bytes = decodePictureBase64(data);
      if (bytes) picture = loadPngData(*bytes, box, &why);
      if (!picture) fail(n, "la imagen incrustada no es un PNG en base64" + (why.empty() ? "" : ": " + why));
    }
    if (picture) {
      picture->smooth = smooth;
      c.picture = std::make_shared<const Picture>(std::move(*picture));
    }
  }

  // Handlers and the module find components by name, so a name may not be used twice.
  void checkUniqueNames(const Report& report) const {
    std::set<std::string> seen;
    std::string duplicate;
    forEachComponent(report, [&](const Component& c) {
      if (!c.name.empty() && !seen.insert(c.name).second) duplicate = c.name;
      return !duplicate.empty();
    });
    if (!duplicate.empty())
      raise(kind::ETemplateError,
            "Plantilla \"" + fileName_ + "\": el nombre de componente \"" + duplicate + "\" está repetido");
  }

  std::string_view xml_;
  std::string fileName_;
  std::filesystem::path folder_;
  int subreportDepth_ = 0;
  bool hasBody_ = false;
};

}  // namespace

Report parseTemplate(std::string_view xml, const std::string& fileName) { return Loader(xml, fileName).load(); }

namespace {

Report readTemplateFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) raise(kind::ETemplateError, "No se encontró la plantilla \"" + path + "\"");
  return parseTemplate(
      readSmallRegularFile(path, std::numeric_limits<size_t>::max(), kind::ETemplateError, "La plantilla"), path);
}

// What a parsed template holds in memory, counting its pictures (the rest is small beside them).
size_t pictureBytes(const Report& report) {
  size_t bytes = 0;
  forEachComponent(report, [&](const Component& c) {
    if (c.picture) bytes += c.picture->bitmap.pixels.size() * sizeof(uint32_t);
  });
  return bytes;
}

constexpr size_t kCacheTemplates = 32;
constexpr size_t kCacheBytes = 64u << 20;

// A parsed template and the files it was made from (the template and its image files), each with
// the size and time it had when read.
struct ParsedTemplate {
  std::vector<std::pair<std::string, FileStamp>> sources;
  std::shared_ptr<const Report> report;
  size_t bytes = 0;  // its pictures

  bool current() const {
    for (const auto& [file, stamp] : sources)
      if (fileStamp(file) != stamp) return false;
    return true;
  }
};

}  // namespace

// A shop prints every document with the same template: parsing it costs as much as laying out a
// page, so parsed templates are kept while neither the file nor its images change, and each
// caller gets its own copy (print handlers change components). Calls may come from several host
// threads at once, hence the lock.
Report loadTemplate(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, ParsedTemplate> cache;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.current()) return cloneReport(*it->second.report);
  }
  const std::optional<FileStamp> before = fileStamp(path);
  Report report = readTemplateFile(path);
  if (!before) return report;
  ParsedTemplate parsed;
  parsed.sources.emplace_back(path, *before);
  bool stamped = true;
  forEachComponent(report, [&](const Component& c) {
    if (c.imageFile.empty()) return;
    const std::optional<FileStamp> stamp = fileStamp(c.imageFile);
    if (stamp) parsed.sources.emplace_back(c.imageFile, *stamp);
    else stamped = false;
  });
  parsed.bytes = pictureBytes(report);
  if (!stamped || parsed.bytes > kCacheBytes) return report;
  parsed.report = std::make_shared<const Report>(cloneReport(report));
  std::lock_guard<std::mutex> lock(mutex);
  // A handful of templates in practice; never more than the budget, in count or in bytes.
  cache.erase(path);
  size_t cached = parsed.bytes;
  for (const auto& [file, entry] : cache) cached += entry.bytes;
  if (cache.size() >= kCacheTemplates || cached > kCacheBytes) cache.clear();
  cache[path] = std::move(parsed);
  return report;
}

}  // namespace fe::report
