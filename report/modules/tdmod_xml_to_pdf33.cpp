/*
 * Sets up the 3.3 module. The constructor gives the base the 3.3 layout, rules and main
 * transformation, hooks cdsXML's calculated fields, then runs DataModuleCreate to collect the
 * three transformation files.
 */
#include "report/modules/tdmod_xml_to_pdf33.h"

#include "common/exe_dir.h"
#include "report/modules/default_layout.h"

namespace fe::report {

TdmodXMLtoPDF33::TdmodXMLtoPDF33() : TdmodXMLtoPDF33(fe::executableDir()) {}

TdmodXMLtoPDF33::TdmodXMLtoPDF33(std::string hostFolder)
    : CfdiReportModule(std::move(hostFolder), defaultReport33(), kPrintRules33, kMainTransformation33),
      data_(Schema33Variant::Engine) {
  data_.data().dataset("cdsXML").onCalcFields = [this](Dataset& ds) { cdsXMLCalcFields(ds); };
  DataModuleCreate();
}

void TdmodXMLtoPDF33::AsignaTraductor(const std::string& path) {
  ArchivoTraductor = path;
  // Rebuilds every path from the host folder each time, then overrides only the main one.
  files_ = TransformationFiles33::inFolder(hostFolder());
  files_.main = path;
}

void TdmodXMLtoPDF33::loadData(const std::string& addendaSource, const std::string& xmlPath) {
  data_.runTransformations(files_, addendaSource, xmlPath);
}

}  // namespace fe::report
