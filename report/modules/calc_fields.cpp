#include "report/modules/calc_fields.h"

#include "common/encoding.h"
#include "report/data/catalog_texts.h"
#include "report/data/date_value.h"
#include "report/data/dataset.h"
#include "report/render/amount_in_words.h"
#include "report/render/qr_code.h"
#include "report/render/value_format.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace fe::report {
namespace {

constexpr size_t kLegendSlot = 4;  // the one optional attribute of the stamp
constexpr size_t kStampDateSlot = 2;

// The field's text, or "" when it is missing or cannot be read.
std::string textOf(const Field* field) {
  if (!field) return "";
  try {
    return field->asString();
  } catch (const std::exception&) {
    return "";  // a stamp field that cannot be read contributes nothing
  }
}

Bcd bcdOrZero(const Field& field) { return field.asBcd().value_or(Bcd{}); }

}  // namespace

const CfdiPrintRules kPrintRules33{"Fecha1",
                                   "cdsXML",
                                   {"TimbreFiscalDigital_Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda",
                                    "SelloCFD", "NoCertificadoSAT"},
                                   "UUID",
                                   certificationStringOfFields,
                                   totalForQr};

const CfdiPrintRules kPrintRules40{"Fecha",
                                   "ClientDataSetComplementos",
                                   {"Version1", "TimbreFiscalDigital_UUID", "FechaTimbrado1", "RfcProvCertif",
                                    "Leyenda_1", "SelloCFD", "NoCertificadoSAT"},
                                   "TimbreFiscalDigital_UUID",
                                   certificationStringTfd11,
                                   totalWithoutZerosForQr};

std::string verificationAddress() {
  const char* configured = std::getenv("FORMATENGINE_VERIFICACION_URL");
  if (configured && *configured) return configured;
  return "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx";
}

std::string CampoConSeparador(const Field* field) {
  const std::string text = textOf(field);
  return text.empty() ? "" : text + "|";
}

std::string certificationStringOfFields(const Dataset& stamp, const std::array<const char*, 7>& fields) {
  std::string text = "||";
  for (const char* name : fields) text += CampoConSeparador(stamp.findField(name));
  return text + "|";
}

std::string certificationStringTfd11(const Dataset& stamp, const std::array<const char*, 7>& fields) {
  std::string text = "|";
  for (size_t slot = 0; slot < fields.size(); ++slot) {
    const std::string value = collapseBlanks(textOf(stamp.findField(fields[slot])));
    if (slot == kLegendSlot && value.empty()) continue;
    text += "|" + value;
  }
  return text + "||";
}

std::string CadenaCCDS(const ReportData& data, const CfdiPrintRules& rules) {
  return rules.certificationString(data.dataset(rules.stampDataset), rules.stampFields);
}

std::string totalForQr(const Bcd& total) {
  const long long units = total.units() < 0 ? -total.units() : total.units();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%010lld.%04lld00", total.units() < 0 ? "-" : "", units / Bcd::kOne,
                units % Bcd::kOne);
  return buffer;
}

std::string totalWithoutZerosForQr(const Bcd& total) {
  const std::string shortest = total.toString();
  return shortest.find('.') == std::string::npos ? shortest + ".0" : shortest;
}

namespace {

std::string rfcForQr(const std::string& rfc) {
  std::string out;
  for (char ch : rfc) out += ch == '&' ? std::string("&amp;") : std::string(1, ch);
  return out;
}

}  // namespace

std::string verificationText(const std::string& address, const std::string& uuid, const std::string& emisorRfc,
                             const std::string& receptorRfc, const Bcd& total, const std::string& sello,
                             std::string (*qrTotal)(const Bcd&)) {
  const std::string lastEight = sello.size() <= 8 ? sello : sello.substr(sello.size() - 8);
  return utf8ToCp1252(address + "?id=" + uuid + "&re=" + rfcForQr(emisorRfc) + "&rr=" + rfcForQr(receptorRfc) +
                      "&tt=" + qrTotal(total) + "&fe=" + lastEight);
}

std::string verificationText(const ReportData& data, const CfdiPrintRules& rules) {
  const Dataset& xml = data.dataset("cdsXML");
  return verificationText(verificationAddress(),
                          data.dataset(rules.stampDataset).fieldByName(rules.uuidField).asString(),
                          xml.fieldByName("Emisor_Rfc").asString(), xml.fieldByName("Receptor_Rfc").asString(),
                          bcdOrZero(xml.fieldByName("Total")), xml.fieldByName("Sello").asString(), rules.qrTotal);
}

std::string printedDateTime(const Field* field) {
  if (!field || field->isNull()) return "";
  std::optional<DateTime> value;
  bool withTime = true;
  if (field->dataType() == FieldType::Date) {
    value = field->asDateTime();
    const PacketColumn* column = field->dataset().loadedColumn(field->index());
    withTime = column && column->kind == PacketKind::DateTime;
  } else {
    value = parseDateTime(field->asString());
    if (!value) return field->asString();
  }
  const DateTimeValue d{value->date.year, value->date.month, value->date.day,
                        value->hour,      value->minute,     value->second};
  return formatDate(d, withTime ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy");
}

std::string documentTitle(const std::string& tipoDeComprobante) {
  static const std::pair<const char*, const char*> kTitles[] = {
      {"I", "FACTURA"}, {"E", "NOTA DE CRÉDITO"}, {"T", "TRASLADO"}, {"N", "RECIBO DE NÓMINA"}, {"P", "RECIBO DE PAGO"},
  };
  for (const auto& [tipo, title] : kTitles)
    if (tipoDeComprobante == tipo) return title;
  return "COMPROBANTE FISCAL DIGITAL";
}

void computeDerivedFields(Dataset& cdsXML, const ReportData& data, const CfdiPrintRules& rules) {
  // The total rounded to cents, as printed ("0.00"), then back to a number for the words.
  // Read as digits, not as a double: a total may have 18 integer digits.
  const std::string cents = bcdOrZero(cdsXML.fieldByName("Total")).toFixed(2);
  // In the document's own currency: a dollar invoice says DOLARES ... USD, not PESOS ... M.N.
  const std::string words = amountTextInWords(cents, cdsXML.fieldByName("Moneda").asString());
  cdsXML.fieldByName("ImporteConLetra").setAsString(words);
  cdsXML.fieldByName("ImporteconLetraIngles").setAsString(words);
  // A date field reads as the short date without time of day; the field keeps at most 20 characters.
  cdsXML.fieldByName("fechahora").setAsString(cdsXML.fieldByName(rules.dateField).asString());
  try {
    cdsXML.fieldByName("CadenaOriginalCCDS").setAsString(CadenaCCDS(data, rules));
  } catch (const std::exception&) {}
  // Printable forms, for schemas that declare them (a bare test schema may not).
  fillCatalogTexts(cdsXML);
  if (Field* issued = cdsXML.findField("FechaEmisionTexto"))
    issued->setAsString(printedDateTime(cdsXML.findField(rules.dateField)));
  if (Field* stamped = cdsXML.findField("FechaTimbradoTexto")) {
    const Dataset* stamp = data.findDataset(rules.stampDataset);
    stamped->setAsString(stamp ? printedDateTime(stamp->findField(rules.stampFields[kStampDateSlot])) : "");
  }
  if (Field* title = cdsXML.findField("TituloComprobante"))
    title->setAsString(documentTitle(cdsXML.fieldByName("TipoDeComprobante").asString()));
}

std::shared_ptr<Picture> verificationQrPicture(const ReportData& data, const CfdiPrintRules& rules) {
  std::unique_ptr<Bitmap32> qr = TQRCode::ImagenQR(verificationText(data, rules), 4, 3, 0);
  auto picture = std::make_shared<Picture>();
  picture->bitmap = std::move(*qr);
  picture->smooth = false;
  return picture;
}

}  // namespace fe::report
