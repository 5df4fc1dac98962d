// Running a transformation: walks the source document by local names, in the CFDI's own
// namespaces, and builds the packet.
#include "common/error.h"
#include "common/file_stamp.h"
#include "report/data/transformation.h"
#include "report/data/transformation_plan.h"
#include "report/data/xml_source.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>

namespace fe::report {
namespace {

bool nameIs(pugi::xml_node node, const std::string& local) {
  return node.type() == pugi::node_element && localName(node.name()) == local;
}

// The namespace URI of an element's name, from the declarations on it and its ancestors ("" for
// none).
std::string_view namespaceOf(pugi::xml_node element) {
  const std::string_view name = element.name();
  const size_t colon = name.find(':');
  const std::string declaration = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
  for (pugi::xml_node node = element; node.type() == pugi::node_element; node = node.parent())
    if (pugi::xml_attribute a = node.attribute(declaration.c_str())) return a.value();
  return {};
}

// Whether `child`, below `context`, is in a namespace the document's printed values may come from.
// A document can carry elements of any namespace beside the CFDI's own, and a printed document must
// not believe them: a `z:Total` or a TimbreFiscalDigital of another namespace placed first would
// otherwise print in place of the real one, on a document whose seal and stamp still verify. So:
// the CFDI's elements are in the root's namespace; a complement's (in Complemento or a concept's
// ComplementoConcepto) are the tax authority's; the
// Addenda is free-form (and is not sealed anyway), so anything inside it counts.
bool inReadableNamespace(pugi::xml_node context, pugi::xml_node child) {
  pugi::xml_node root = child;
  while (root.parent().type() == pugi::node_element) root = root.parent();
  const std::string_view rootNamespace = namespaceOf(root);
  const std::string_view ns = namespaceOf(child);
  for (pugi::xml_node above = context; above && above != root; above = above.parent()) {
    const std::string_view local = localName(above.name());
    if (local == "Addenda" && namespaceOf(above) == rootNamespace) return true;
    if ((local == "Complemento" || local == "ComplementoConcepto") && namespaceOf(above) == rootNamespace)
      return ns == rootNamespace || ns.rfind("http://www.sat.gob.mx/", 0) == 0;
  }
  return ns == rootNamespace;
}

// Calls `visit` for each child of `context` matching `step`, in document order, until it
// returns true; returns whether it did.
template <typename Visit>
bool forEachMatch(pugi::xml_node context, const PathStep& step, Visit&& visit) {
  int seen = 0;
  for (pugi::xml_node child = context.first_child(); child; child = child.next_sibling()) {
    if (!nameIs(child, step.name) || !inReadableNamespace(context, child)) continue;
    ++seen;
    if (step.position == 0) {
      if (visit(child)) return true;
    } else if (seen == step.position) {
      return visit(child);
    }
  }
  return false;
}

// Every element reached by `path` from `context`, in document order.
void collect(pugi::xml_node context, const ElementPath& path, size_t step, std::vector<pugi::xml_node>& out) {
  if (step == path.size()) {
    out.push_back(context);
    return;
  }
  forEachMatch(context, path[step], [&](pugi::xml_node child) {
    collect(child, path, step + 1, out);
    return false;
  });
}

// Only an attribute without a prefix: such attributes are in no namespace, as all of the CFDI's are;
// a prefixed one (`x:Total`) belongs to someone else.
pugi::xml_attribute findAttribute(pugi::xml_node element, const std::string& local) {
  return element.attribute(local.c_str());
}

// The first element along `path` (document order) that carries what the column reads: the
// attribute, or for element text any element. Several `Complemento` elements are thus searched
// in turn. Returns false when nothing matches (the value is null).
bool findText(pugi::xml_node context, const ColumnPlan& col, size_t step, const char*& text, pugi::xml_node& where) {
  if (step == col.path.size()) {
    if (col.attribute.empty()) {
      text = context.child_value();
      where = context;
      return true;
    }
    pugi::xml_attribute a = findAttribute(context, col.attribute);
    if (!a) return false;
    text = a.value();
    where = context;
    return true;
  }
  return forEachMatch(context, col.path[step],
                      [&](pugi::xml_node child) { return findText(child, col, step + 1, text, where); });
}

// Every value the column's path reaches, in document order, each once.
void collectTexts(pugi::xml_node context, const ColumnPlan& col, size_t step, std::vector<std::string>& texts) {
  if (step == col.path.size()) {
    const char* text = nullptr;
    pugi::xml_node where;
    if (findText(context, col, step, text, where) && std::find(texts.begin(), texts.end(), text) == texts.end())
      texts.emplace_back(text);
    return;
  }
  forEachMatch(context, col.path[step], [&](pugi::xml_node child) {
    collectTexts(child, col, step + 1, texts);
    return false;
  });
}

class Runner {
 public:
  Runner(const TransformationPlan& plan, const XmlSource& source) : plan_(plan), source_(source) {}

  PacketRows rootRows() {
    pugi::xml_node root = source_.document.document_element();
    std::vector<pugi::xml_node> elements;
    const ElementPath& select = plan_.root.select;
    if (!select.empty() && nameIs(root, select[0].name) && select[0].position <= 1) collect(root, select, 1, elements);
    return buildRows(plan_.root, elements);
  }

 private:
  PacketRows buildRows(const LevelPlan& level, const std::vector<pugi::xml_node>& elements) {
    PacketRows rows(elements.size());
    for (size_t r = 0; r < elements.size(); ++r) {
      auto& values = rows[r].values;
      values.reserve(level.columns.size());
      for (const ColumnPlan& col : level.columns) values.push_back(readValue(elements[r], col));
    }
    return rows;
  }

  PacketValue readValue(pugi::xml_node element, const ColumnPlan& col) {
    if (col.column.kind == PacketKind::Nested) {
      std::vector<pugi::xml_node> children;
      collect(element, col.nested->select, 0, children);
      return buildRows(*col.nested, children);
    }
    if (col.joinAll) {
      std::vector<std::string> texts;
      collectTexts(element, col, 0, texts);
      if (texts.empty()) return std::monostate{};
      std::string joined = texts[0];
      for (size_t i = 1; i < texts.size(); ++i) joined += col.join + texts[i];
      return joined;
    }
    const char* text = nullptr;
    pugi::xml_node where;
    if (!findText(element, col, 0, text, where)) return std::monostate{};
    if (col.column.kind == PacketKind::Text) return std::string(text);
    std::string_view value(text);
    // An empty attribute carries no number or date: it reads as null, like an absent one.
    if (value.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::monostate{};
    switch (col.column.kind) {
      case PacketKind::Decimal:
        if (auto b = Bcd::parse(value)) return b->roundedTo(col.column.scale);
        break;
      case PacketKind::Date:
        if (auto dt = parseDateTime(value)) return dt->date;
        break;
      case PacketKind::DateTime:
        if (auto dt = parseDateTime(value)) return *dt;
        break;
      case PacketKind::Integer:
      case PacketKind::SmallInt: {
        std::int64_t v = 0;
        std::string_view digits = value.substr(value.find_first_not_of(" \t\r\n"));
        digits = digits.substr(0, digits.find_last_not_of(" \t\r\n") + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        std::int64_t lo = col.column.kind == PacketKind::SmallInt ? -32768 : INT32_MIN;
        std::int64_t hi = col.column.kind == PacketKind::SmallInt ? 32767 : INT32_MAX;
        if (ec == std::errc() && end == digits.data() + digits.size() && v >= lo && v <= hi) return v;
        break;
      }
      default:
        break;
    }
    fe::raise(fe::kind::ETransformError,
              fe::format("El valor \"%s\" del campo \"%s\" del dataset \"%s\" no se puede leer como %s "
                         "(archivo \"%s\", línea %d)",
                         text, col.column.name.c_str(), plan_.datasetName.c_str(), kindDescription(col.column.kind),
                         source_.name.c_str(), lineOf(source_, where)));
  }

  static const char* kindDescription(PacketKind kind) {
    switch (kind) {
      case PacketKind::Decimal:
        return "número decimal (con punto decimal)";
      case PacketKind::Date:
        return "fecha";
      case PacketKind::DateTime:
        return "fecha y hora";
      case PacketKind::Integer:
        return "entero";
      case PacketKind::SmallInt:
        return "entero corto";
      default:
        return packetKindName(kind);
    }
  }

  const TransformationPlan& plan_;
  const XmlSource& source_;
};

std::shared_ptr<const DataPacket> runPlan(const std::shared_ptr<const TransformationPlan>& plan,
                                          const XmlSource& source) {
  auto packet = std::make_shared<DataPacket>();
  packet->datasetName = plan->datasetName;
  packet->sourceName = source.name;
  packet->layout = plan->root.layout;
  packet->rows = Runner(*plan, source).rootRows();
  return packet;
}

}  // namespace

Transformation::Transformation(std::shared_ptr<const TransformationPlan> plan, std::string fileName)
    : plan_(std::move(plan)), fileName_(std::move(fileName)) {}

namespace {

// Every rendering reads the same few transformation files again; parsing them costs more than
// transforming a typical invoice. Parsed plans are kept per path while the file's size and
// modification time stay the same, so an edited file is read afresh. Calls may come from
// several host threads at once, hence the lock.
std::shared_ptr<const TransformationPlan> cachedPlan(const std::string& path) {
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const TransformationPlan> plan;
  };
  static std::mutex mutex;
  static std::map<std::string, Entry> cache;
  const std::optional<FileStamp> stamp = fileStamp(path);
  if (!stamp) return loadTransformationPlan(path);  // raises the error that names the file
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == *stamp) return it->second.plan;
  }
  auto plan = loadTransformationPlan(path);
  std::lock_guard<std::mutex> lock(mutex);
  if (cache.size() >= 32) cache.clear();  // a handful of files in practice; never grow unbounded
  cache[path] = Entry{*stamp, plan};
  return plan;
}

}  // namespace

Transformation Transformation::fromFile(const std::string& path) { return Transformation(cachedPlan(path), path); }

Transformation Transformation::fromText(std::string_view xml, const std::string& nameForMessages) {
  return Transformation(parseTransformationPlan(xml, nameForMessages), nameForMessages);
}

const std::string& Transformation::datasetName() const { return plan_->datasetName; }

std::shared_ptr<const DataPacket> Transformation::run(const std::string& sourceXmlPath) const {
  XmlSource source;
  loadXmlFile(source, sourceXmlPath, fe::kind::EFileError, fe::kind::EDOMParseError);
  return runPlan(plan_, source);
}

std::shared_ptr<const DataPacket> Transformation::runOnText(std::string_view xml,
                                                            const std::string& nameForMessages) const {
  XmlSource source;
  loadXmlText(source, xml, nameForMessages, fe::kind::EDOMParseError);
  return runPlan(plan_, source);
}

}  // namespace fe::report
