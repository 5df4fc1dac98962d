// The calculated fields of cdsXML and the print events of the QR image and the original-string
// label and memo, for both CFDI versions; CfdiPrintRules says where each version keeps the date
// and the stamp.
#include "report/data/dataset.h"
#include "report/modules/cfdi_report_module.h"

#include <exception>

namespace fe::report {

std::string CfdiReportModule::ArmaCadenaOriginal() { return ""; }

std::string CfdiReportModule::CadenaCCDS() { return fe::report::CadenaCCDS(reportData(), rules_); }

void CfdiReportModule::cdsXMLCalcFields(Dataset& ds) {
  computeDerivedFields(ds, reportData(), rules_);
  // The original-string steps may fail without spoiling the record: the document still prints.
  try {
    const std::string original = ArmaCadenaOriginal();
    if (!original.empty()) {
      CadenaOriginalActual = original;
      ds.fieldByName("CadenaOriginal").setAsString(original);
    }
  } catch (const std::exception&) {}
}

void CfdiReportModule::ppImageCFDIPrint(Component&) {
  // The image keeps its own copy of the picture.
  if (ppImageCFDI) ppImageCFDI->picture = verificationQrPicture(reportData(), rules_);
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
