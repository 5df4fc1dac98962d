#include "report/modules/calc_fields.h"

#include "common/encoding.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace fe::report {

std::string verificationAddress() {
  const char* configured = std::getenv("FORMATENGINE_VERIFICACION_URL");
  if (configured && *configured) return configured;
  return "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx";
}

std::string CampoConSeparador(const Field* field) {
  if (!field) return "";
  try {
    const std::string text = field->asString();
    return text.empty() ? "" : text + "|";
  } catch (const std::exception&) {
    return "";  // a stamp field that cannot be read contributes nothing
  }
}

std::string CadenaCCDS(const ReportData& data) {
  static const char* const kStampFields[] = {"cdsXMLTimbreFiscalDigital_Version", "cdsXMLUUID",
                                             "cdsXMLFechaTimbrado",              "cdsXMLRfcProvCertif",
                                             "cdsXMLLeyenda",                    "cdsXMLSelloCFD",
                                             "cdsXMLNoCertificadoSAT"};
  std::string text = "||";
  for (const char* name : kStampFields) text += CampoConSeparador(data.fieldObject(name));
  return text + "|";
}

std::string totalParaQR(const Bcd& total) {
  const long long units = total.units() < 0 ? -total.units() : total.units();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%010lld.%04lld00", total.units() < 0 ? "-" : "", units / Bcd::kOne,
                units % Bcd::kOne);
  return buffer;
}

namespace {

std::string rfcParaQR(const std::string& rfc) {
  std::string out;
  for (char ch : rfc) out += ch == '&' ? std::string("&amp;") : std::string(1, ch);
  return out;
}

}  // namespace

std::string textoVerificacion(const std::string& address, const std::string& uuid, const std::string& emisorRfc,
                              const std::string& receptorRfc, const Bcd& total, const std::string& sello) {
  const std::string lastEight = sello.size() <= 8 ? sello : sello.substr(sello.size() - 8);
  return utf8ToCp1252(address + "?id=" + uuid + "&re=" + rfcParaQR(emisorRfc) + "&rr=" + rfcParaQR(receptorRfc) +
                      "&tt=" + totalParaQR(total) + "&fe=" + lastEight);
}

}  // namespace fe::report
