/*
 * Fills the values a CFDI report prints but its data does not hold. installCalcFields gives cdsXML
 * an onCalcFields callback that writes the amount in words, the date text and the certification
 * string from CadenaCCDS. cfdiPrintHandlers returns handlers, keyed by onPrint name, that set the
 * QR picture from verificationText and copy the given original string into the label and the memo.
 * A CfdiFieldSources value picks the date field, the stamp dataset and its field names, so one
 * code path serves both schemas.
 */
#include "studio/cfdi_derived_fields.h"

#include "report/data/dataset.h"
#include "report/modules/calc_fields.h"
#include "report/render/amount_in_words.h"
#include "report/render/qr_code.h"

namespace fe::studio {

using fe::report::Dataset;
using fe::report::ReportData;

// The 3.3 stamp lies in cdsXML itself; the 4.0 stamp lies in ClientDataSetComplementos, where
// several fields have other names.
const CfdiFieldSources kFieldSources33{
    "Fecha1",
    "cdsXML",
    {"TimbreFiscalDigital_Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda", "SelloCFD",
     "NoCertificadoSAT"},
    "UUID"};

const CfdiFieldSources kFieldSources40{
    "Fecha",
    "ClientDataSetComplementos",
    {"Version1", "TimbreFiscalDigital_UUID", "FechaTimbrado1", "RfcProvCertif", "Leyenda_1", "SelloCFD",
     "NoCertificadoSAT"},
    "TimbreFiscalDigital_UUID"};

namespace {

// Reads Total as a decimal and rounds it to two places before the double conversion. A Total with
// no value gives 0.0, so the words then state zero.
double totalRoundedToCents(Dataset& cdsXML) {
  const auto total = cdsXML.fieldByName("Total").asBcd();
  return total ? total->roundedTo(2).toDouble() : 0.0;
}

}  // namespace

std::string CadenaCCDS(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& stamp = data.dataset(sources.stampDataset);
  std::string text = "||";
  for (const char* field : sources.stampFields) text += fe::report::CampoConSeparador(stamp.findField(field));
  return text + "|";
}

void installCalcFields(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& cdsXML = data.dataset("cdsXML");
  // data is captured by reference and sources by value, so the ReportData must outlive the
  // callback.
  cdsXML.onCalcFields = [&data, sources](Dataset& ds) {
    const double amount = totalRoundedToCents(ds);
    // The same words go into both ImporteConLetra and ImporteconLetraIngles.
    const std::string words = fe::report::ImporteALetra(amount, 0);
    ds.fieldByName("ImporteConLetra").setAsString(words);
    ds.fieldByName("ImporteconLetraIngles").setAsString(words);
    ds.fieldByName("fechahora").setAsString(ds.fieldByName(sources.dateField).asString());
    // The original string of the CFDI is never built here, so CadenaOriginal stays empty.
    try {
      ds.fieldByName("CadenaOriginalCCDS").setAsString(CadenaCCDS(data, sources));
    } catch (const std::exception&) {
      // A stamp that cannot be read leaves the field empty; the rest of the record prints.
    }
  };
}

std::string verificationText(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& cdsXML = data.dataset("cdsXML");
  Dataset& stamp = data.dataset(sources.stampDataset);
  return fe::report::textoVerificacion(
      fe::report::verificationAddress(), stamp.fieldByName(sources.uuidField).asString(),
      cdsXML.fieldByName("Emisor_Rfc").asString(), cdsXML.fieldByName("Receptor_Rfc").asString(),
      cdsXML.fieldByName("Total").asBcd().value_or(fe::report::Bcd{}), cdsXML.fieldByName("Sello").asString());
}

fe::report::PrintHandlers cfdiPrintHandlers(ReportData& data, const CfdiFieldSources& sources,
                                            const std::string& cadenaOriginalActual) {
  fe::report::PrintHandlers handlers;
  // data is captured by reference, so the ReportData must outlive the returned handlers, just as
  // cadenaOriginalActual must.
  handlers["ppImageCFDIPrint"] = [&data, sources](fe::report::Component& image) {
    // Each handler checks the component's name, so a handler bound to another component leaves
    // that component untouched.
    if (image.name != "ppImageCFDI") return;
    auto bitmap = fe::report::TQRCode::ImagenQR(verificationText(data, sources), 4, 3, 0);
    auto picture = std::make_shared<fe::report::Picture>();
    // A new Picture is made on each print, so each record gets a QR of its own verification text.
    picture->bitmap = std::move(*bitmap);
    picture->smooth = false;  // QR modules must stay sharp when scaled
    image.picture = std::move(picture);
  };
  handlers["ppLabelCadenaOriginalPrint"] = [&cadenaOriginalActual](fe::report::Component& label) {
    // The string is read through the reference at print time, so the value it holds then is what
    // prints.
    if (label.name == "ppLabelCadenaOriginal") label.text = cadenaOriginalActual;
  };
  handlers["ppMemoCadenaOriginalPrint"] = [&cadenaOriginalActual](fe::report::Component& memo) {
    if (memo.name == "ppMemoCadenaOriginal" && memo.text != cadenaOriginalActual) memo.text = cadenaOriginalActual;
  };
  return handlers;
}

}  // namespace fe::studio
