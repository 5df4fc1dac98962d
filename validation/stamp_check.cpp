// The stamp check, for a document that carries a TimbreFiscalDigital: one stamp, in the 1.1 form
// (a UUID, a timestamp, the certifier's RFC, a 20-digit certificate number, two base64 seals),
// whose SelloCFD is the document's own Sello.
#include "common/base64.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "sealing/openssl_support.h"
#include "validation/checks.h"

#include <cctype>
#include <iterator>
#include <vector>

namespace fe::validation {
namespace {

using sealing::attribute;

// The longest seal: base64 of an RSA signature of 8,192 bits. The SAT's are 2,048 bits (344).
constexpr size_t kMaxSealCharacters = 1368;

// Whether `value` has the shape `shape`, character by character: 'd' a digit, 'h' a hexadecimal
// digit, anything else itself. Checked by hand: a regular expression over document data recurses
// once per character in libstdc++ and overflows the stack on a long value.
bool hasShape(std::string_view value, std::string_view shape) {
  if (value.size() != shape.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    const bool good = shape[i] == 'd'   ? std::isdigit(c) != 0
                      : shape[i] == 'h' ? std::isxdigit(c) != 0
                                        : value[i] == shape[i];
    if (!good) return false;
  }
  return true;
}

// An RFC: three (a company) or four letters ('A'-'Z', '&', 'Ñ'), six digits, three letters or digits.
bool isRfc(std::string_view value) {
  size_t letters = 0;
  while (letters < 4 && !value.empty()) {
    if ((value[0] >= 'A' && value[0] <= 'Z') || value[0] == '&') value.remove_prefix(1);
    else if (value.substr(0, 2) == "\xC3\x91")  // Ñ in UTF-8
      value.remove_prefix(2);
    else break;
    ++letters;
  }
  if (letters < 3 || value.size() != 9 || !hasShape(value.substr(0, 6), "dddddd")) return false;
  for (char c : value.substr(6))
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool isSeal(std::string_view value) {
  return !value.empty() && value.size() <= kMaxSealCharacters && decodeBase64(value).has_value();
}

struct StampAttribute {
  const char* name;
  bool (*fits)(std::string_view value);
  const char* expectation;  // for the message
};

const StampAttribute kStampAttributes[] = {
    {"Version", [](std::string_view v) { return v == "1.1"; }, "1.1"},
    {"UUID", [](std::string_view v) { return hasShape(v, "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh"); }, "un UUID"},
    {"FechaTimbrado", [](std::string_view v) { return hasShape(v, "dddd-dd-ddTdd:dd:dd"); },
     "una fecha AAAA-MM-DDThh:mm:ss"},
    {"RfcProvCertif", isRfc, "un RFC"},
    {"NoCertificadoSAT", [](std::string_view v) { return hasShape(v, "dddddddddddddddddddd"); }, "20 digitos"},
    {"SelloCFD", isSeal, "un sello en base64 de a lo más 1368 caracteres"},
    {"SelloSAT", isSeal, "un sello en base64 de a lo más 1368 caracteres"},
};

// A value as a message shows it: a long one by its length only.
std::string shownValue(const std::string& value) {
  constexpr size_t kShown = 80;
  if (value.size() <= kShown) return "\"" + value + "\"";
  return "\"" + value.substr(0, 40) + "...\" (" + std::to_string(value.size()) + " caracteres)";
}

void checkForm(const xmlNode* stamp, Findings& findings) {
  for (const auto& expected : kStampAttributes) {
    auto value = attribute(stamp, expected.name);
    if (!value || !expected.fits(*value))
      findings.push_back({"stamp.form", placeOf(stamp, expected.name),
                          std::string("El timbre debe tener ") + expected.name + " con " + expected.expectation +
                              (value ? ", y tiene " + shownValue(*value) + "." : ", y no lo tiene.")});
  }
}

}  // namespace

void checkStamp(xmlDoc* document, Findings& findings) {
  const xmlNode* root = xmlDocGetRootElement(document);
  const auto stamps = sealing::stampsOf(root);
  if (stamps.empty()) return;
  if (stamps.size() > 1)
    findings.push_back({"stamp.form", placeOf(stamps[1]), "El comprobante tiene más de un TimbreFiscalDigital."});
  const xmlNode* stamp = stamps.front();
  checkForm(stamp, findings);
  if (attribute(stamp, "SelloCFD").value_or("") != attribute(root, "Sello").value_or(""))
    findings.push_back({"stamp.sello-cfd", placeOf(stamp, "SelloCFD"),
                        "El SelloCFD del timbre no es el Sello del comprobante: el timbre es de otro documento o "
                        "el comprobante se volvió a sellar después de timbrarse."});
}

}  // namespace fe::validation
