/*
 * Sets up the 4.0 module with a single transformation: AsignaTraductor only records its path, and
 * loadData runs it on the XML, never reading the addenda source.
 */
#include "report/modules/tdmod_xml_to_pdf40.h"

#include "common/exe_dir.h"
#include "report/modules/default_layout.h"

namespace fe::report {

TdmodXMLtoPDF40::TdmodXMLtoPDF40() : TdmodXMLtoPDF40(fe::executableDir()) {}

TdmodXMLtoPDF40::TdmodXMLtoPDF40(std::string hostFolder)
    : CfdiReportModule(std::move(hostFolder), defaultReport40(), kPrintRules40, kMainTransformation40) {
  // Hooked before any load, so every cdsXML record computed later gets the derived fields.
  data_.data().dataset("cdsXML").onCalcFields = [this](Dataset& ds) { cdsXMLCalcFields(ds); };
  DataModuleCreate();
}

void TdmodXMLtoPDF40::AsignaTraductor(const std::string& path) { ArchivoTraductor = path; }

void TdmodXMLtoPDF40::loadData(const std::string&, const std::string& xmlPath) {
  data_.runTransformation(ArchivoTraductor, xmlPath);
}

}  // namespace fe::report
