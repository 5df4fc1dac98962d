#pragma once
// TdmodXMLtoPDF33: turns a CFDI 3.3 XML file into a PDF through a report template. One module
// serves one rendering (create, GeneraPDF once, destroy); FormatStudio creates one per design run
// and uses everything but GeneraPDF.
//
//   fe::report::TdmodXMLtoPDF33 module;                       // DataModuleCreate runs here
//   std::string pdf = module.GeneraPDF(addendaXml, cfdiXml, templatePath);
//
// Paths are the platform's file names (UTF-8 on Linux); the engine converts its Windows-1252
// arguments before calling. Errors are fe::Error and reach the caller unchanged.
#include "report/data/cfdi_report_data.h"
#include "report/render/page_layout.h"
#include "report/render/report_layout.h"
#include "report/render/report_model.h"

#include <string>

namespace fe::report {

class TdmodXMLtoPDF33 {
 public:
  // `hostFolder` is where the transformation files lie: the running executable's folder unless a
  // caller (a test, the designer) says otherwise.
  TdmodXMLtoPDF33();
  explicit TdmodXMLtoPDF33(std::string hostFolder);
  TdmodXMLtoPDF33(const TdmodXMLtoPDF33&) = delete;
  TdmodXMLtoPDF33& operator=(const TdmodXMLtoPDF33&) = delete;

  // Creation event: assigns the main transformation file of the host folder.
  void DataModuleCreate();
  // Sets the main transformation file; the addenda and complement ones always come from the host
  // folder. No file is opened here.
  void AsignaTraductor(const std::string& archivo);
  // Loads a template (docs/templates.md), replacing the report's layout and settings. A missing or
  // malformed template raises ETemplateError naming the file (and the line).
  void CargaPlantilla(const std::string& archivo);
  // Renders the CFDI XML file with the template into "<xml without extension>.PDF" next to it,
  // the addenda taken from `fuenteAdenda`. Returns the PDF path, or "" when the XML file does not
  // exist (nothing is written then). The template is loaded first, so a bad template fails even
  // when the XML is missing. The PDF appears complete or not at all.
  std::string GeneraPDF(const std::string& fuenteAdenda, const std::string& archivoXML, const std::string& plantilla);

  // Calculated fields of cdsXML, run by the dataset for each record it computes.
  void cdsXMLCalcFields(Dataset& dataset);
  // The CFDI's own original string: this system does not build it, so it is always empty.
  std::string ArmaCadenaOriginal();
  std::string CadenaCCDS();

  // Print events, bound by name to the template's components of the same names.
  void ppImageCFDIPrint(Component& sender);
  void ppLabelCadenaOriginalPrint(Component& sender);
  void ppMemoCadenaOriginalPrint(Component& sender);
  // The handler names above, for the renderer (and the designer's preview).
  PrintHandlers printHandlers();

  // Fills the datasets from the files without printing: GeneraPDF's transformation steps, which
  // the designer also needs.
  void cargaDatos(const std::string& fuenteAdenda, const std::string& archivoXML);
  // Lays out the loaded report over the loaded data (GeneraPDF's pages, or a preview).
  LaidOutReport layout();

  std::string ArchivoTraductor;
  std::string ArchivoPlantilla;
  std::string CadenaOriginalActual;

  Report ppReport;  // default settings and layout until a template is loaded
  // The template's components of these names, or nullptr when it has none.
  Component* ppImageCFDI = nullptr;
  Component* ppLabelCadenaOriginal = nullptr;
  Component* ppMemoCadenaOriginal = nullptr;

  CfdiReportData33& datos() { return data_; }
  LayoutOptions layoutOptions;  // print date: the moment the module was created

 private:
  void bindComponents();

  std::string hostFolder_;
  TransformationFiles33 files_;
  CfdiReportData33 data_;
};

}  // namespace fe::report
