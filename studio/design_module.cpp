#include "studio/design_module.h"

#include "common/error.h"
#include "report/data/cfdi_report_data.h"
#include "report/data/dataset.h"
#include "report/render/template_loader.h"
#include "studio/designer_component.h"
#include "studio/designer_window.h"
#include "studio/file_open_dialog.h"
#include "studio/spanish_texts.h"

#include <filesystem>

namespace fe::studio {

DesignModule::DesignModule(QObject* owner, const StudioUi& ui, std::string programFolder)
    : QObject(owner), ui_(ui), programFolder_(std::move(programFolder)) {
  ppDesigner = new DesignerComponent("ppDesigner", this);
  OpenDialogXML = new FileOpenDialog("OpenDialogXML", ui_, this);
  OpenDialogXML->filter = "Archivo XML|*.xml|Todos los archivos|*.*";
  OpenDialogXML->filterIndex = 1;
}

DesignModule::~DesignModule() = default;

void DesignModule::useBuiltInLayout() { report_ = builtInLayout(); }

void DesignModule::installDerivedFields() {
  reportData().dataset("cdsXML").onCalcFields = [this](fe::report::Dataset& ds) {
    fe::report::computeDerivedFields(ds, reportData(), printRules());
  };
}

fe::report::PrintHandlers DesignModule::printHandlers() {
  // Handlers are bound by name, so each checks that its sender is the component it is meant for.
  fe::report::PrintHandlers handlers;
  handlers["ppImageCFDIPrint"] = [this](fe::report::Component& image) {
    if (image.name == "ppImageCFDI") image.picture = fe::report::verificationQrPicture(reportData(), printRules());
  };
  handlers["ppLabelCadenaOriginalPrint"] = [this](fe::report::Component& label) {
    if (label.name == "ppLabelCadenaOriginal") label.text = cadenaOriginalActual_;
  };
  handlers["ppMemoCadenaOriginalPrint"] = [this](fe::report::Component& memo) {
    if (memo.name == "ppMemoCadenaOriginal") memo.text = cadenaOriginalActual_;
  };
  return handlers;
}

void DesignModule::CargaPlantilla(const std::string& path) {
  ArchivoPlantilla = path;
  templateLoadError_.clear();
  try {
    report_ = fe::report::loadTemplate(path);
  } catch (const std::exception& e) {
    // A design run goes on over the layout the report already holds. Only a file that exists but
    // cannot be used is worth remembering: a missing one is simply a template not made yet.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) templateLoadError_ = e.what();
  }
  report_.sourceFile = path;
}

void DesignModule::AsignaTraductor(const std::string& path) {
  try {
    ArchivoTraductor = path;
    assignTransformations(path);
  } catch (const std::exception&) {
    // Nothing is opened here, so nothing is lost: a bad file shows up when the sample loads.
  }
}

void DesignModule::setDesignRunParameter() {
  fe::report::ReportParameter* rap = report_.findParameter("RAP");
  if (!rap)
    fe::raise(fe::kind::ETemplateError, "El reporte \"" + report_.sourceFile + "\" no tiene el parámetro \"RAP\"");
  // True in the parameter's own type, the way the report engine converts a boolean.
  if (rap->type == "integer") rap->value = "-1";
  else if (rap->type == "boolean") rap->value = "true";
  else rap->value = "True";
}

void DesignModule::DisenaFormato(const QString& /*outputDir*/, const QString& templatePath) {
  CargaPlantilla(templatePath.toStdString());
  // Said now rather than at the first save: the person may have picked the wrong file, and the
  // built-in layout is then a choice, not a surprise.
  if (!templateLoadError_.empty() &&
      !ui_.confirm(nullptr, "No se pudo leer la plantilla \"" + templatePath + "\":\n" +
                                spanishSystemMessages(QString::fromStdString(templateLoadError_)) +
                                "\n\n¿Diseñar a partir del diseño integrado?"))
    return;
  AsignaTraductor(fe::report::transformationPath(programFolder_, mainTransformationName()));
  if (!OpenDialogXML->execute(nullptr)) return;
  loadSample(OpenDialogXML->fileName().toStdString());
  setDesignRunParameter();
  DesignerWindow designer(*this);
  ui_.execModal(designer);
}

}  // namespace fe::studio
