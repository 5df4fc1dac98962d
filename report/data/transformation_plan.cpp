/*
 * Turns a transformation file's XML into a TransformationPlan tree, and raises ETransformError
 * naming the file and line at the first thing it cannot accept. Both entry points load the text
 * into an XmlSource and hand it to PlanParser, which checks the `<transformation>` root and its
 * single `<rows>`, then recurses: parseLevel reads a level's select path and turns each child
 * element into a column through parseColumn, and a nested column recurses back into parseLevel.
 * Each level also gets a PacketLayout copied from its columns' descriptors, and a Nested column
 * shares its level's layout. PlanParser keeps a reference to the XmlSource, so it is used only
 * while that source is alive.
 */
#include "report/data/transformation_plan.h"

#include "common/error.h"
#include "report/data/xml_source.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <unordered_set>

namespace fe::report {
namespace {

struct KindName {
  const char* element;
  PacketKind kind;
};
// Maps column element local names to kinds; parseColumn rejects any element not listed here.
constexpr KindName kKinds[] = {
    {"text", PacketKind::Text},         {"decimal", PacketKind::Decimal}, {"date", PacketKind::Date},
    {"datetime", PacketKind::DateTime}, {"integer", PacketKind::Integer}, {"smallint", PacketKind::SmallInt},
    {"nested", PacketKind::Nested},
};

class PlanParser {
 public:
  explicit PlanParser(XmlSource& source) : source_(source) {}

  std::shared_ptr<const TransformationPlan> parse() {
    pugi::xml_node root = source_.document.document_element();
    if (localName(root.name()) != "transformation") fail(root, "el elemento raíz debe ser <transformation>");
    onlyAttributes(root, {"dataset"});
    auto plan = std::make_shared<TransformationPlan>();
    plan->datasetName = required(root, "dataset");
    pugi::xml_node rows;
    // Comments and text between elements are skipped; any other element, or a second `<rows>`,
    // fails.
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (localName(child.name()) != "rows") fail(child, "se esperaba <rows>");
      if (rows) fail(child, "solo puede haber un <rows>");
      rows = child;
    }
    if (!rows) fail(root, "falta el elemento <rows>");
    plan->root = parseLevel(rows);
    return plan;
  }

 private:
  [[noreturn]] void fail(pugi::xml_node node, const std::string& what) {
    fe::raise(fe::kind::ETransformError, fe::format("Archivo de transformación \"%s\", línea %d: %s",
                                                    source_.name.c_str(), lineOf(source_, node), what.c_str()));
  }

  // A misspelt or misplaced attribute would otherwise be ignored without a word.
  void onlyAttributes(pugi::xml_node node, std::initializer_list<std::string_view> allowed) {
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view name = a.name();
      // Namespace declarations are allowed on every element, because they map nothing.
      if (name == "xmlns" || name.substr(0, 6) == "xmlns:") continue;
      if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
        fail(node, fe::format("el atributo \"%s\" no corresponde a <%s>", a.name(), node.name()));
    }
  }

  std::string required(pugi::xml_node node, const char* attribute) {
    pugi::xml_attribute a = node.attribute(attribute);
    // An attribute that is present but empty counts as missing.
    if (!a || !*a.value()) fail(node, fe::format("falta el atributo \"%s\" en <%s>", attribute, node.name()));
    return a.value();
  }

  ElementPath parsePath(pugi::xml_node node, std::string_view text) {
    ElementPath path;
    while (!text.empty()) {
      size_t slash = text.find('/');
      std::string_view step = text.substr(0, slash);
      PathStep parsed;
      size_t bracket = step.find('[');
      // A position is taken only when '[' is not the first character and the step ends in ']':
      // "text[2]" gives position 2 and name "text". "text[2" keeps its bracket and is rejected by
      // the name check below.
      if (bracket != std::string_view::npos && bracket > 0 && step.back() == ']') {
        std::string_view number = step.substr(bracket + 1, step.size() - bracket - 2);
        int position = 0;
        // Any non-digit sets -1, and later digits keep the value negative. A seventh digit also
        // sets -1, so "[0]", "[]", "[x]" and "[1234567]" all fail.
        for (char c : number) position = (c >= '0' && c <= '9' && position < 100000) ? position * 10 + (c - '0') : -1;
        if (number.empty() || position <= 0)
          fail(node, fe::format("posición no válida en \"%.*s\"", static_cast<int>(step.size()), step.data()));
        parsed.position = position;
        step = step.substr(0, bracket);
      }
      // This rejects XPath syntax such as "@x", "*", "a:b" or "f()" inside a path step.
      if (step.empty() || step.find_first_of("@*:[]() ") != std::string_view::npos)
        fail(node, fe::format("paso de ruta no válido \"%.*s\"", static_cast<int>(step.size()), step.data()));
      parsed.name = std::string(step);
      path.push_back(std::move(parsed));
      if (slash == std::string_view::npos) break;
      text.remove_prefix(slash + 1);
      // "a/" fails here. A leading "/" yields an empty first step, which fails above.
      if (text.empty()) fail(node, "la ruta no puede terminar en \"/\"");
    }
    return path;
  }

  int positiveNumber(pugi::xml_node node, const char* attribute, int fallback, int max) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return fallback;
    char* end = nullptr;
    // The value must be wholly a base-10 number in 0..max; only an absent attribute yields
    // `fallback`.
    long v = std::strtol(a.value(), &end, 10);
    if (!*a.value() || *end || v < 0 || v > max)
      fail(node, fe::format("el atributo \"%s\" debe ser un número de 0 a %d", attribute, max));
    return static_cast<int>(v);
  }

  ColumnPlan parseColumn(pugi::xml_node node) {
    ColumnPlan col;
    std::string_view element = localName(node.name());
    bool known = false;
    for (const auto& k : kKinds)
      if (element == k.element) {
        col.column.kind = k.kind;
        known = true;
      }
    if (!known) fail(node, fe::format("elemento desconocido <%s>", node.name()));
    // The name is checked before the kind-specific attributes, so a nameless column fails with the
    // missing-name message.
    col.column.name = required(node, "name");
    switch (col.column.kind) {
      case PacketKind::Nested:
        onlyAttributes(node, {"name", "select"});
        break;
      case PacketKind::Text:
        onlyAttributes(node, {"name", "from", "width", "join"});
        break;
      case PacketKind::Decimal:
        onlyAttributes(node, {"name", "from", "scale"});
        break;
      default:
        onlyAttributes(node, {"name", "from"});
        break;
    }
    if (col.column.kind == PacketKind::Nested) {
      auto level = std::make_shared<LevelPlan>(parseLevel(node));
      col.column.nested = level->layout;
      col.nested = level;
      return col;
    }
    std::string from = required(node, "from");
    std::string_view text = from;
    // The last '@' splits `from`. "Emisor/@Rfc" gives attribute "Rfc" with path "Emisor".
    // "@Version" gives an empty path, meaning the row element itself. "Emisor@Rfc" fails.
    size_t at = text.rfind('@');
    if (at != std::string_view::npos) {
      if (at > 0 && text[at - 1] != '/') fail(node, "el atributo de \"from\" debe ir tras \"/\"");
      col.attribute = std::string(text.substr(at + 1));
      if (col.attribute.empty() || col.attribute.find_first_of("/:*") != std::string::npos)
        fail(node, fe::format("atributo no válido en \"from\": \"%s\"", from.c_str()));
      text = text.substr(0, at == 0 ? 0 : at - 1);
    }
    // A `from` of "." reads the row element's own text.
    if (text != ".") col.path = parsePath(node, text);
    if (col.column.kind == PacketKind::Text) col.column.width = positiveNumber(node, "width", 0, 1 << 20);
    // The attribute only needs to be present: join="" still joins all values, with nothing between
    // them.
    if (pugi::xml_attribute join = node.attribute("join")) {
      col.joinAll = true;
      col.join = join.value();
    }
    // Decimal scale defaults to 4, and 4 is also its upper limit.
    if (col.column.kind == PacketKind::Decimal) col.column.scale = positiveNumber(node, "scale", 4, 4);
    return col;
  }

  LevelPlan parseLevel(pugi::xml_node node) {
    LevelPlan level;
    // A nested element's attributes were already checked by parseColumn, so only `<rows>` is
    // checked here.
    if (localName(node.name()) == "rows") onlyAttributes(node, {"select"});
    level.select = parsePath(node, required(node, "select"));
    auto layout = std::make_shared<PacketLayout>();
    std::unordered_set<std::string_view> names;
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      // The column is fully parsed, including any nested level, before its name is checked for
      // duplicates.
      level.columns.push_back(parseColumn(child));
      // The names live in the document until parsing ends, so views are enough here.
      if (!names.insert(child.attribute("name").value()).second)
        fail(child, fe::format("la columna \"%s\" está repetida", child.attribute("name").value()));
    }
    layout->columns.reserve(level.columns.size());
    // Layout columns follow the order of `level.columns`, which is the order in which a row's
    // values are stored.
    for (const ColumnPlan& col : level.columns) layout->columns.push_back(col.column);
    level.layout = layout;
    return level;
  }

  XmlSource& source_;
};

}  // namespace

std::shared_ptr<const TransformationPlan> parseTransformationPlan(std::string_view xml, const std::string& fileName) {
  XmlSource source;
  // Malformed text raises ETransformError rather than the DOM parse error used for source
  // documents.
  loadXmlText(source, xml, fileName, fe::kind::ETransformError);
  return PlanParser(source).parse();
}

std::shared_ptr<const TransformationPlan> loadTransformationPlan(const std::string& path) {
  XmlSource source;
  // Both an unreadable file and malformed XML raise ETransformError, so the error points at the
  // transformation file.
  loadXmlFile(source, path, fe::kind::ETransformError, fe::kind::ETransformError);
  return PlanParser(source).parse();
}

}  // namespace fe::report
