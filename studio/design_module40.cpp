#include "studio/design_module40.h"

#include "report/modules/default_layout.h"

namespace fe::studio {

DesignModule40::DesignModule40(QObject* owner, const StudioUi& ui, std::string programFolder)
    : DesignModule(owner, ui, std::move(programFolder)) {
  setObjectName("dmodXMLtoPDF40");
  installDerivedFields();
  useBuiltInLayout();
  AsignaTraductor(fe::report::transformationPath(this->programFolder(), mainTransformationName()));
}

void DesignModule40::assignTransformations(const std::string& mainTransformationPath) {
  mainTransformation_ = mainTransformationPath;
}

void DesignModule40::loadSample(const std::string& samplePath) {
  data_.runTransformation(mainTransformation_, samplePath);
}

fe::report::Report DesignModule40::builtInLayout() const {
  // The same layout as the 3.3 module, except that the 4.0 cdsXML has no UUID: the stamp lies in
  // the complements dataset, so the UUID text reads it there. Bound to the 3.3 field, a new 4.0
  // template could not even be previewed.
  fe::report::Report report = fe::report::defaultReport33();
  report.name = "TdmodXMLtoPDF40";
  if (fe::report::Component* uuid = report.findComponent("ppDBTextUUID")) {
    uuid->pipeline = "ppDBPipelineComplementos";
    uuid->field = "TimbreFiscalDigital_UUID";
  }
  return report;
}

}  // namespace fe::studio
