// The schema check: the document against the bundle of published schemas for its version, which
// imports the standard, the stamp and the complements this system writes or reads, and checks
// our addenda's position strictly and its content laxly.
//
// Compiling a whole bundle costs most of a second and tens of megabytes (Carta Porte and Comercio
// Exterior alone are most of it), though a document uses two or three of its schemas. So a
// document is checked against the bundle cut down to the standard and the imports of the
// namespaces it uses. The result is the same: an element of a namespace no schema declares fails
// the standard's strict wildcards either way. Each cut is compiled once per process.
#include "common/cfdi_versions.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "sealing/sat_resources.h"
#include "validation/checks.h"

#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace fe::validation {
namespace {

struct SchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};

// The caller has checked that the root is in the namespace of a version of the table.
const char* bundleFor(const xmlNode* root) {
  return cfdiVersionOfNamespace(reinterpret_cast<const char*>(root->ns->href))->schemaBundle;
}

void ignoreMessage(void*, xmlErrorPtr) {}

struct Import {
  std::string ns;
  std::string location;  // inside the sat folder
};

// The bundle's imports, in its order; the first is the standard itself.
std::vector<Import> importsOf(const std::string& bundlePath) {
  // A bundle is a list of imports, a few kilobytes.
  const std::string bundle = readSmallRegularFile(bundlePath, 1 << 20, kind::EFileError, "El esquema");
  const auto valueOf = [&](size_t from, size_t to, const std::string& name) {
    const size_t at = bundle.find(name + "=\"", from);
    if (at == std::string::npos || at > to) return std::string();
    const size_t start = at + name.size() + 2;
    return bundle.substr(start, bundle.find('"', start) - start);
  };
  std::vector<Import> imports;
  for (size_t at = bundle.find("<xs:import"); at != std::string::npos; at = bundle.find("<xs:import", at + 1)) {
    const size_t end = bundle.find("/>", at);
    imports.push_back({valueOf(at, end, "namespace"), valueOf(at, end, "schemaLocation")});
  }
  if (imports.empty()) raise(kind::EFileError, "El esquema \"" + bundlePath + "\" no importa ningún esquema.");
  return imports;
}

void collectNamespaces(const xmlNode* node, std::set<std::string>& namespaces) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (node->ns && node->ns->href) namespaces.insert(reinterpret_cast<const char*>(node->ns->href));
    collectNamespaces(node->children, namespaces);
  }
}

// A bundle text importing the standard and the imports of `namespaces`, with absolute locations
// (it is parsed from memory, so it has no folder of its own to resolve them against).
std::string cutBundle(const std::vector<Import>& imports, const std::set<std::string>& namespaces) {
  std::string text =
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:local:cfdi-bundle\">";
  for (size_t i = 0; i < imports.size(); ++i) {
    if (i > 0 && !namespaces.count(imports[i].ns)) continue;
    text += "<xs:import namespace=\"" + imports[i].ns + "\" schemaLocation=\"" + sealing::satFile(imports[i].location) +
            "\"/>";
  }
  return text + "</xs:schema>";
}

// Compiled cuts are kept for the next documents, but only the few most recently used: each
// holds tens of megabytes, and a long-running worker (or a stream of odd documents) could otherwise
// gather one for every combination of namespaces it meets.
constexpr size_t kCompiledSchemasKept = 8;

class CompiledSchemas {
 public:
  // The schema for a document of `bundle` using `namespaces`; compiled on first use. The caller's
  // share keeps it alive while it validates, even if the cut leaves the cache meanwhile.
  std::shared_ptr<xmlSchema> forDocument(const char* bundle, const std::set<std::string>& namespaces) {
    std::lock_guard lock(mutex_);
    auto& imports = imports_[bundle];
    if (imports.empty()) imports = importsOf(sealing::satFile(bundle));
    std::string key = bundle;
    for (size_t i = 1; i < imports.size(); ++i)
      if (namespaces.count(imports[i].ns)) key += " " + imports[i].ns;
    ++uses_;
    if (auto found = compiled_.find(key); found != compiled_.end()) {
      found->second.lastUse = uses_;
      return found->second.schema;
    }
    const std::string text = cutBundle(imports, namespaces);
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size())), xmlSchemaFreeParserCtxt);
    if (!parser) raise(kind::EOutOfMemory, "Memoria insuficiente");
    xmlSchemaSetParserStructuredErrors(parser.get(), ignoreMessage, nullptr);
    xmlSchema* parsed = xmlSchemaParse(parser.get());
    if (!parsed) raise(kind::EFileError, "No se puede leer el esquema \"" + sealing::satFile(bundle) + "\".");
    std::shared_ptr<xmlSchema> schema(parsed, SchemaFree{});
    if (compiled_.size() >= kCompiledSchemasKept) {
      auto oldest = compiled_.begin();
      for (auto it = compiled_.begin(); it != compiled_.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
      compiled_.erase(oldest);
    }
    compiled_.emplace(key, Entry{schema, uses_});
    return schema;
  }

 private:
  struct Entry {
    std::shared_ptr<xmlSchema> schema;
    unsigned long long lastUse = 0;
  };
  std::mutex mutex_;
  std::map<std::string, std::vector<Import>> imports_;
  std::map<std::string, Entry> compiled_;
  unsigned long long uses_ = 0;
};

std::string trimmedMessage(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void checkSchema(xmlDoc* document, Findings& findings) {
  // A compiled schema serves any number of validations at once.
  static CompiledSchemas schemas;
  const xmlNode* root = xmlDocGetRootElement(document);
  std::set<std::string> namespaces;
  collectNamespaces(root, namespaces);
  const std::shared_ptr<xmlSchema> schema = schemas.forDocument(bundleFor(root), namespaces);
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> context(xmlSchemaNewValidCtxt(schema.get()),
                                                                                 xmlSchemaFreeValidCtxt);
  if (!context) raise(kind::EOutOfMemory, "Memoria insuficiente");
  // libxml2 words its findings in English: they follow our sentence, marked as its own.
  auto collect = [](void* sink, xmlErrorPtr error) {
    auto* list = static_cast<Findings*>(sink);
    std::string place = placeOf(static_cast<const xmlNode*>(error->node));
    if (error->line > 0) place += " (línea " + std::to_string(error->line) + ")";
    list->push_back({"schema", place, "El documento no cumple el esquema del SAT. libxml2: " + trimmedMessage(error->message)});
  };
  xmlSchemaSetValidStructuredErrors(context.get(), +collect, &findings);
  xmlSchemaValidateDoc(context.get(), document);
}

}  // namespace fe::validation
