// The schema check: the document against the bundle of published schemas for its version, which
// imports the standard, the stamp and the complements this system writes or reads, and checks
// our addenda's position strictly and its content laxly.
#include "common/error.h"
#include "sealing/sat_resources.h"
#include "validation/checks.h"

#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>

namespace fe::validation {
namespace {

struct SchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};

const char* bundleFor(const xmlNode* root) {
  std::string_view ns = reinterpret_cast<const char*>(root->ns->href);
  return ns == "http://www.sat.gob.mx/cfd/4" ? "cfdi40-bundle-addenda.xsd" : "cfdi33-bundle-addenda.xsd";
}

void ignoreMessage(void*, xmlErrorPtr) {}

// Compiled once per process; a compiled schema serves any number of validations at once.
xmlSchema* compiledBundle(const char* name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<xmlSchema, SchemaFree>> compiled;
  std::lock_guard lock(mutex);
  if (auto found = compiled.find(name); found != compiled.end()) return found->second.get();
  sealing::useOfflineSatResources();
  const std::string path = sealing::satFile(name);
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(xmlSchemaNewParserCtxt(path.c_str()),
                                                                                  xmlSchemaFreeParserCtxt);
  if (!parser) raise(kind::EOutOfMemory, "Memoria insuficiente");
  xmlSchemaSetParserStructuredErrors(parser.get(), ignoreMessage, nullptr);
  xmlSchema* schema = xmlSchemaParse(parser.get());
  if (!schema) raise(kind::EFileError, "No se puede leer el esquema \"" + path + "\".");
  return compiled.emplace(name, schema).first->second.get();
}

std::string trimmedMessage(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void checkSchema(xmlDoc* document, Findings& findings) {
  xmlSchema* schema = compiledBundle(bundleFor(xmlDocGetRootElement(document)));
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> context(xmlSchemaNewValidCtxt(schema),
                                                                                 xmlSchemaFreeValidCtxt);
  if (!context) raise(kind::EOutOfMemory, "Memoria insuficiente");
  auto collect = [](void* sink, xmlErrorPtr error) {
    auto* list = static_cast<Findings*>(sink);
    std::string place = placeOf(static_cast<const xmlNode*>(error->node));
    if (error->line > 0) place += " (linea " + std::to_string(error->line) + ")";
    list->push_back({"schema", place, "El documento no cumple el esquema del SAT: " + trimmedMessage(error->message)});
  };
  xmlSchemaSetValidStructuredErrors(context.get(), +collect, &findings);
  xmlSchemaValidateDoc(context.get(), document);
}

}  // namespace fe::validation
