#include "studio/tdmod_xml_to_pdf_40.h"

#include "studio/built_in_layout.h"
#include "studio/cfdi_derived_fields.h"

namespace fe::studio {

TdmodXMLtoPDF40::TdmodXMLtoPDF40(QObject* owner, const StudioUi& ui, std::string programFolder)
    : DesignModule(owner, ui, std::move(programFolder)) {
  setObjectName("dmodXMLtoPDF40");
  installCalcFields(data_.data(), kFieldSources40);
  useBuiltInLayout();
  AsignaTraductor(fe::report::transformationPath(this->programFolder(), mainTransformationName()));
}

void TdmodXMLtoPDF40::assignTransformations(const std::string& mainTransformationPath) {
  mainTransformation_ = mainTransformationPath;
}

void TdmodXMLtoPDF40::loadSample(const std::string& samplePath) {
  data_.runTransformation(mainTransformation_, samplePath);
}

fe::report::PrintHandlers TdmodXMLtoPDF40::printHandlers() {
  return cfdiPrintHandlers(data_.data(), kFieldSources40, cadenaOriginalActual_);
}

fe::report::Report TdmodXMLtoPDF40::builtInLayout() const { return builtInReport(true); }

}  // namespace fe::studio
