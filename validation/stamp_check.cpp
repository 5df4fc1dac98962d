// The stamp check, for a document that carries a TimbreFiscalDigital: one stamp, in the 1.1 form
// (a UUID, a timestamp, the certifier's RFC, a 20-digit certificate number, two base64 seals),
// whose SelloCFD is the document's own Sello.
#include "sealing/libxml_document.h"
#include "sealing/openssl_support.h"
#include "validation/checks.h"

#include <iterator>
#include <regex>
#include <vector>

namespace fe::validation {
namespace {

using sealing::attribute;

constexpr std::string_view kStampNamespace = "http://www.sat.gob.mx/TimbreFiscalDigital";

struct StampAttribute {
  const char* name;
  const char* pattern;      // ECMAScript regular expression the whole value must match
  const char* expectation;  // for the message
  bool base64;
};

const StampAttribute kStampAttributes[] = {
    {"Version", "1\\.1", "1.1", false},
    {"UUID", "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}", "un UUID", false},
    {"FechaTimbrado", "\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}", "una fecha AAAA-MM-DDThh:mm:ss", false},
    {"RfcProvCertif", "(?:[A-Z&]|\xC3\x91){3,4}[0-9]{6}[A-Z0-9]{3}", "un RFC", false},  // \xC3\x91: Ñ in UTF-8
    {"NoCertificadoSAT", "[0-9]{20}", "20 digitos", false},
    {"SelloCFD", ".+", "un sello en base64", true},
    {"SelloSAT", ".+", "un sello en base64", true},
};

std::vector<const xmlNode*> stampsOf(const xmlNode* root) {
  std::vector<const xmlNode*> stamps;
  for (const xmlNode* complemento = root->children; complemento; complemento = complemento->next) {
    if (complemento->type != XML_ELEMENT_NODE || sealing::localName(complemento) != "Complemento") continue;
    for (const xmlNode* child = complemento->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE && sealing::localName(child) == "TimbreFiscalDigital" && child->ns &&
          reinterpret_cast<const char*>(child->ns->href) == kStampNamespace)
        stamps.push_back(child);
  }
  return stamps;
}

void checkForm(const xmlNode* stamp, Findings& findings) {
  // Compiled once; matching with a shared const regex is safe on any thread.
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> list;
    for (const auto& expected : kStampAttributes) list.emplace_back(expected.pattern);
    return list;
  }();
  for (size_t i = 0; i < std::size(kStampAttributes); ++i) {
    const auto& expected = kStampAttributes[i];
    auto value = attribute(stamp, expected.name);
    bool good = value && std::regex_match(*value, patterns[i]) && (!expected.base64 || sealing::base64Decode(*value));
    if (!good)
      findings.push_back({"stamp.form", placeOf(stamp, expected.name),
                          std::string("El timbre debe tener ") + expected.name + " con " + expected.expectation +
                              (value ? ", y tiene \"" + *value + "\"." : ", y no lo tiene.")});
  }
}

}  // namespace

void checkStamp(xmlDoc* document, Findings& findings) {
  const xmlNode* root = xmlDocGetRootElement(document);
  const auto stamps = stampsOf(root);
  if (stamps.empty()) return;
  if (stamps.size() > 1)
    findings.push_back({"stamp.form", placeOf(stamps[1]), "El comprobante tiene mas de un TimbreFiscalDigital."});
  const xmlNode* stamp = stamps.front();
  checkForm(stamp, findings);
  if (attribute(stamp, "SelloCFD").value_or("") != attribute(root, "Sello").value_or(""))
    findings.push_back({"stamp.sello-cfd", placeOf(stamp, "SelloCFD"),
                        "El SelloCFD del timbre no es el Sello del comprobante: el timbre es de otro documento o "
                        "el comprobante se volvio a sellar despues de timbrarse."});
}

}  // namespace fe::validation
