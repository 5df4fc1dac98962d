#pragma once
// What the 3.3 and 4.0 report modules share in FormatStudio: the report with its template, the
// transformation files, the sample dialog, the designer component and the design run itself.
// Subclasses say which datasets exist and how a sample fills them.
//
//   auto module = std::make_unique<DesignModule40>(owner, ui, programFolder);
//   module->DisenaFormato(outputDir, templatePath);   // template, sample, RAP, modal designer

#include "report/data/report_data.h"
#include "report/modules/calc_fields.h"
#include "report/render/data_access.h"
#include "report/render/report_layout.h"
#include "report/render/report_model.h"
#include "studio/studio_ui.h"

#include <QObject>
#include <QString>

#include <string>

namespace fe::studio {

class DesignerComponent;
class FileOpenDialog;

// No Q_OBJECT: the module has no signals, and moc cannot read the C++20 headers of the datasets.
class DesignModule : public QObject {
 public:
  DesignModule(QObject* owner, const StudioUi& ui, std::string programFolder);
  ~DesignModule() override;

  DesignerComponent* ppDesigner;
  FileOpenDialog* OpenDialogXML;
  std::string ArchivoPlantilla;
  std::string ArchivoTraductor;

  // Loads the template into the report. Never fails: a missing file leaves the built-in layout
  // (saving then creates the file), an unreadable one leaves it too and is remembered in
  // templateLoadError() so that the designer does not overwrite it unasked.
  void CargaPlantilla(const std::string& path);
  // Points the transformations at their files. Never fails; files are opened only when a sample
  // is loaded.
  void AsignaTraductor(const std::string& path);
  // One design run; `outputDir` is accepted and not used. Errors of the sample load and of the
  // RAP parameter propagate; a cancelled sample dialog returns quietly.
  void DisenaFormato(const QString& outputDir, const QString& templatePath);

  // Loads the datasets from a sample file (design run step 4).
  virtual void loadSample(const std::string& samplePath) = 0;
  // Sets the report parameter RAP to true in its own type; throws ETemplateError when the report
  // has no such parameter.
  void setDesignRunParameter();

  fe::report::Report& report() { return report_; }
  const std::string& templateLoadError() const { return templateLoadError_; }
  const std::string& programFolder() const { return programFolder_; }
  const StudioUi& ui() const { return ui_; }

  // What the designer and its preview work on.
  virtual fe::report::ReportData& reportData() = 0;
  virtual fe::report::DataProvider& dataProvider() = 0;
  // The print handlers of the QR image and the original-string label and memo, as the engine's
  // modules bind them, over this module's data.
  fe::report::PrintHandlers printHandlers();
  // Where the version keeps the date and the stamp (the engine's rules of that version).
  virtual const fe::report::CfdiPrintRules& printRules() const = 0;
  // The layout a new template starts from.
  virtual fe::report::Report builtInLayout() const = 0;
  virtual const char* mainTransformationName() const = 0;
  virtual bool isCfdi40() const = 0;

 protected:
  // The transformation files to use; the path of the main one is given.
  virtual void assignTransformations(const std::string& mainTransformationPath) = 0;
  // Subclasses call this once they are complete: the report starts on the built-in layout.
  void useBuiltInLayout();
  // Subclasses call this once their datasets exist: cdsXML computes its derived fields as the
  // engine does.
  void installDerivedFields();

 private:
  const StudioUi& ui_;
  std::string programFolder_;
  fe::report::Report report_;
  std::string templateLoadError_;
  std::string cadenaOriginalActual_;  // never set: the CFDI's original string is not built
};

}  // namespace fe::studio
