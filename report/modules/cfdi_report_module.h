#pragma once
// What the CFDI 3.3 and 4.0 report modules share: the report with its template, the template's
// special components, the calculated fields of cdsXML, the print handlers and GeneraPDF. The
// modules differ in their datasets, their transformation files and the rules of CfdiPrintRules.
//
//   fe::report::TdmodXMLtoPDF40 module;                       // DataModuleCreate runs here
//   std::string pdf = module.GeneraPDF(addendaXml, cfdiXml, templatePath);
//
// Paths are the platform's file names (UTF-8 on Linux); the engine converts its Windows-1252
// arguments before calling. Errors are fe::Error and reach the caller unchanged.
#include "report/modules/calc_fields.h"
#include "report/render/page_layout.h"
#include "report/render/report_layout.h"
#include "report/render/report_model.h"

#include <string>

namespace fe::report {

class CfdiReportModule {
 public:
  CfdiReportModule(const CfdiReportModule&) = delete;
  CfdiReportModule& operator=(const CfdiReportModule&) = delete;
  virtual ~CfdiReportModule() = default;

  // Creation event: assigns the main transformation file of the host folder.
  void DataModuleCreate();
  // Sets the main transformation file (and the version's other ones). No file is opened here.
  virtual void AsignaTraductor(const std::string& path) = 0;
  // Loads a template (docs/templates.md), replacing the report's layout and settings. A missing or
  // malformed template raises ETemplateError naming the file (and the line).
  void CargaPlantilla(const std::string& path);
  // Renders the CFDI XML file with the template into "<xml without extension>.PDF" next to it,
  // the addenda taken from `addendaSource` where the version reads them apart. Returns the PDF
  // path, or "" when the XML file does not exist (nothing is written then). The template is loaded
  // first, so a bad template fails even when the XML is missing. The PDF appears complete or not
  // at all.
  std::string GeneraPDF(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName);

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
  virtual void loadData(const std::string& addendaSource, const std::string& xmlPath) = 0;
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

  LayoutOptions layoutOptions;  // print date: the moment the module was created

 protected:
  // `hostFolder` is where the transformation files lie. Subclasses bind cdsXMLCalcFields to their
  // cdsXML and run DataModuleCreate once their datasets exist.
  CfdiReportModule(std::string hostFolder, Report defaultReport, const CfdiPrintRules& rules,
                   const char* mainTransformation);
  virtual ReportData& reportData() = 0;
  const std::string& hostFolder() const { return hostFolder_; }

 private:
  void bindComponents();
  // Warns of what the template lets print wrongly without failing: components outside their band
  // or the page, print events bound where they find nothing to act on.
  void warnAboutTemplate();

  std::string hostFolder_;
  const CfdiPrintRules& rules_;
  const char* mainTransformation_;
};

}  // namespace fe::report
