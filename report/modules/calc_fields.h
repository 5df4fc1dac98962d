#pragma once
// The values the CFDI does not carry in printable form: the stamp's certification string and the
// verification text of the QR code. The calculated-fields handler and the image's print handler of
// the report modules build them with these; CfdiPrintRules says where each CFDI version keeps the
// fields they read and how that version writes them.
#include "report/data/bcd.h"
#include "report/data/report_data.h"
#include "report/render/report_model.h"

#include <array>
#include <memory>
#include <string>

namespace fe::report {

struct CfdiPrintRules {
  const char* dateField;     // field of cdsXML whose text becomes `fechahora`
  const char* stampDataset;  // dataset that holds the stamp fields
  // The stamp fields in the order of the certification string: version, UUID, stamp date,
  // certifying provider, legend, seal of the CFDI, SAT certificate number.
  std::array<const char*, 7> stampFields;
  const char* uuidField;  // the stamp's UUID, the QR's id key
  // The certification string from the stamp dataset's current record.
  std::string (*certificationString)(const Dataset& stamp, const std::array<const char*, 7>& fields);
  // The total as the QR's tt value.
  std::string (*qrTotal)(const Bcd& total);
};

// CFDI 3.3: everything in cdsXML, the certification string and the tt value as the report has
// always printed them.
extern const CfdiPrintRules kPrintRules33;
// CFDI 4.0: the stamp in ClientDataSetComplementos; the certification string of the published
// TFD 1.1 stylesheet and the tt value of the published 4.0 QR rules.
extern const CfdiPrintRules kPrintRules40;

// The verification page of the tax authority, without the query: FORMATENGINE_VERIFICACION_URL
// when set, else the published address.
std::string verificationAddress();

// The field's text followed by "|", or "" when it is empty, missing or cannot be read.
std::string CampoConSeparador(const Field* field);

// "||" + each stamp field with its separator (CampoConSeparador) + "|": empty fields leave no slot.
std::string certificationStringOfFields(const Dataset& stamp, const std::array<const char*, 7>& fields);
// The published TFD 1.1 original string: "|" + "|value" for each required field (even when
// empty) and for the legend only when present, each value with its blanks normalised, + "||".
std::string certificationStringTfd11(const Dataset& stamp, const std::array<const char*, 7>& fields);

// The certification string of the current records, as the version's rules build it.
std::string CadenaCCDS(const ReportData& data, const CfdiPrintRules& rules);

// tt as printed on CFDI 3.3: at least ten integer digits and exactly six decimals.
std::string totalForQr(const Bcd& total);
// tt under the 4.0 rules: non-significant zeros omitted, at least one decimal ("1160.0", "0.5").
std::string totalWithoutZerosForQr(const Bcd& total);

// The QR's verification text: address?id=UUID&re=..&rr=..&tt=..&fe= last eight of the seal, as the
// 8-bit text the code carries (Windows-1252: an "Ñ" of an RFC is one byte). An "&" inside an RFC
// is written "&amp;", as the tax authority's verification page expects, so that it does not start
// another key. Arguments are UTF-8.
std::string verificationText(const std::string& address, const std::string& uuid, const std::string& emisorRfc,
                             const std::string& receptorRfc, const Bcd& total, const std::string& sello,
                             std::string (*qrTotal)(const Bcd&) = totalForQr);
// The same from the current records, as the version's rules read them.
std::string verificationText(const ReportData& data, const CfdiPrintRules& rules);

// "dd/mm/yyyy hh:nn:ss" of a date field that carries its time of day, or of a text holding a CFDI
// date-time ("2021-03-15T10:20:30"); "dd/mm/yyyy" of a date loaded without time; another text as
// it is; "" when null or missing.
std::string printedDateTime(const Field* field);

// The printed title of a document type (TipoDeComprobante): "FACTURA" for I, "NOTA DE CRÉDITO"
// for E, "TRASLADO", "RECIBO DE NÓMINA", "RECIBO DE PAGO"; "COMPROBANTE FISCAL DIGITAL" otherwise.
std::string documentTitle(const std::string& tipoDeComprobante);

// The calculated fields of cdsXML's current record that every CFDI report derives: the total in
// words (ImporteConLetra, ImporteconLetraIngles, in the document's own currency), `fechahora`, the
// certification string CadenaOriginalCCDS, the catalogue texts (FormaPagoTexto...), the issue and
// certification date-times (FechaEmisionTexto, FechaTimbradoTexto) and TituloComprobante. The engine's modules and the
// designer's preview both compute them here, so that a preview shows what the PDF will print. A stamp that cannot be
// read leaves CadenaOriginalCCDS as it was; the rest of the record still prints.
void computeDerivedFields(Dataset& cdsXML, const ReportData& data, const CfdiPrintRules& rules);

// The verification QR of the current records as the report draws it: drawn unsmoothed, since its
// modules must stay sharp at any scale.
std::shared_ptr<Picture> verificationQrPicture(const ReportData& data, const CfdiPrintRules& rules);

}  // namespace fe::report
