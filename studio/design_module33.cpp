#include "studio/design_module33.h"

#include "report/modules/default_layout.h"

namespace fe::studio {

DesignModule33::DesignModule33(QObject* owner, const StudioUi& ui, std::string programFolder)
    : DesignModule(owner, ui, std::move(programFolder)) {
  setObjectName("dmodXMLtoPDF33");
  installDerivedFields();
  useBuiltInLayout();
  AsignaTraductor(fe::report::transformationPath(this->programFolder(), mainTransformationName()));
}

void DesignModule33::assignTransformations(const std::string& mainTransformationPath) {
  // The addenda and complement files always come from the program folder.
  files_ = fe::report::TransformationFiles33::inFolder(programFolder());
  files_.main = mainTransformationPath;
}

void DesignModule33::loadSample(const std::string& samplePath) {
  // One sample feeds all three datasets, the addenda included.
  data_.runTransformations(files_, samplePath, samplePath);
}

fe::report::Report DesignModule33::builtInLayout() const { return fe::report::defaultReport33(); }

}  // namespace fe::studio
