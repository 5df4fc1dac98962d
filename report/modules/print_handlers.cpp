// The calculated fields of cdsXML and the print events of the QR image and the original-string
// label and memo, for both CFDI versions; CfdiPrintRules says where each version keeps the date
// and the stamp.
#include "report/data/dataset.h"
#include "report/modules/cfdi_report_module.h"
#include "report/render/amount_in_words.h"
#include "report/render/qr_code.h"

#include <charconv>
#include <exception>

namespace fe::report {

std::string CfdiReportModule::ArmaCadenaOriginal() { return ""; }

std::string CfdiReportModule::CadenaCCDS() { return fe::report::CadenaCCDS(reportData(), rules_); }

void CfdiReportModule::cdsXMLCalcFields(Dataset& ds) {
  // The total rounded to cents, as printed ("0.00"), then back to a number for the words.
  const std::string cents = ds.fieldByName("Total").asBcd().value_or(Bcd{}).toFixed(2);
  double amount = 0;
  std::from_chars(cents.data(), cents.data() + cents.size(), amount);  // the host's locale plays no part
  // In the document's own currency: a dollar invoice says DOLARES ... USD, not PESOS ... M.N.
  const uint8_t moneda = tipoMonedaDe(ds.fieldByName("Moneda").asString());
  ds.fieldByName("ImporteConLetra").setAsString(ImporteALetra(amount, moneda));
  ds.fieldByName("ImporteconLetraIngles").setAsString(ImporteALetra(amount, moneda));
  // A date field reads as the short date without time of day; the field keeps at most 20 characters.
  ds.fieldByName("fechahora").setAsString(ds.fieldByName(rules_.dateField).asString());

  // The original-string steps may fail without spoiling the record: the document still prints.
  try {
    const std::string original = ArmaCadenaOriginal();
    if (!original.empty()) {
      CadenaOriginalActual = original;
      ds.fieldByName("CadenaOriginal").setAsString(original);
    }
  } catch (const std::exception&) {
  }
  try {
    ds.fieldByName("CadenaOriginalCCDS").setAsString(CadenaCCDS());
  } catch (const std::exception&) {
  }
}

void CfdiReportModule::ppImageCFDIPrint(Component&) {
  if (!ppImageCFDI) return;
  std::unique_ptr<Bitmap32> qr = TQRCode::ImagenQR(textoVerificacion(reportData(), rules_), 4, 3, 0);
  // The image keeps its own copy; modules must stay sharp, so the picture is drawn unsmoothed.
  auto picture = std::make_shared<Picture>();
  picture->bitmap = *qr;
  picture->smooth = false;
  ppImageCFDI->picture = std::move(picture);
}

void CfdiReportModule::ppLabelCadenaOriginalPrint(Component&) {
  if (ppLabelCadenaOriginal) ppLabelCadenaOriginal->text = CadenaOriginalActual;
}

void CfdiReportModule::ppMemoCadenaOriginalPrint(Component&) {
  if (ppMemoCadenaOriginal && ppMemoCadenaOriginal->text != CadenaOriginalActual)
    ppMemoCadenaOriginal->text = CadenaOriginalActual;
}

PrintHandlers CfdiReportModule::printHandlers() {
  return {{"ppImageCFDIPrint", [this](Component& c) { ppImageCFDIPrint(c); }},
          {"ppLabelCadenaOriginalPrint", [this](Component& c) { ppLabelCadenaOriginalPrint(c); }},
          {"ppMemoCadenaOriginalPrint", [this](Component& c) { ppMemoCadenaOriginalPrint(c); }}};
}

}  // namespace fe::report
