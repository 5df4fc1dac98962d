#include "delivery/document_facts.h"

#include "common/error.h"
#include "delivery/delivery_error.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace fe::delivery {

namespace {

// The element's name without its prefix: 3.3 and 4.0 files, and the addenda, differ in prefixes only.
const char* localName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node& parent, const char* name) {
  for (pugi::xml_node node : parent.children())
    if (std::strcmp(localName(node), name) == 0) return node;
  return {};
}

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void appendAddresses(const std::string& field, std::vector<std::string>& into) {
  size_t start = 0;
  while (start <= field.size()) {
    const size_t end = std::min(field.find_first_of(";,", start), field.size());
    const std::string address = trim(field.substr(start, end - start));
    if (!address.empty() && std::find(into.begin(), into.end(), address) == into.end()) into.push_back(address);
    start = end + 1;
  }
}

DocumentFacts readDocumentFacts(const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed)
    raise(kind::EDeliveryError, "No se puede leer el CFDI \"" + path + "\": " + parsed.description() +
                                    " (posición " + std::to_string(parsed.offset) + ").");
  const pugi::xml_node root = document.document_element();
  if (std::strcmp(localName(root), "Comprobante") != 0)
    raise(kind::EDeliveryError, "El archivo \"" + path + "\" no es un CFDI: su elemento raíz no es Comprobante.");

  DocumentFacts facts;
  facts.serie = root.attribute("Serie").value();
  facts.folio = root.attribute("Folio").value();
  facts.total = root.attribute("Total").value();
  facts.currency = root.attribute("Moneda").value();
  facts.date = root.attribute("Fecha").value();
  const pugi::xml_node issuer = child(root, "Emisor");
  facts.issuerName = issuer.attribute("Nombre").value();
  facts.issuerRfc = issuer.attribute("Rfc").value();
  facts.uuid = child(child(root, "Complemento"), "TimbreFiscalDigital").attribute("UUID").value();
  for (pugi::xml_node body : child(child(root, "Addenda"), "Nimbosys").children()) {
    if (std::strcmp(localName(body), "NSCuerpo") != 0) continue;
    if (facts.issuerEmail.empty()) facts.issuerEmail = trim(body.attribute("Emisor_Email").value());
    for (const char* field : {"Receptor_Email", "Receptor_Email_suc", "Receptor_Email_env"})
      appendAddresses(body.attribute(field).value(), facts.receiverEmails);
  }
  return facts;
}

}  // namespace fe::delivery
