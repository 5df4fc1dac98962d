/*
 * Drives one CFDI rendering. The constructor stamps the print date and looks up the three special
 * components in the built-in layout. CargaPlantilla replaces the report and looks them up again.
 * GeneraPDF loads the template, resets the transformation, checks the XML and output paths, fills
 * the datasets through the subclass's loadData and renders the PDF. layout repeats the warning and
 * pipeline steps for a preview without writing a file. The component pointers are found by name in
 * ppReport, so they are refreshed after each replacement of it.
 */
#include "report/modules/cfdi_report_module.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/warnings.h"

#include "report/data/cfdi_report_data.h"
#include "report/modules/dataset_pipelines.h"
#include "report/modules/pdf_path.h"
#include "report/render/placement_check.h"
#include "report/render/report_renderer.h"
#include "report/render/report_walk.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"

#include <filesystem>

namespace fe::report {
namespace {

// Copies the local clock reading, field by field, into the renderer's date-time type.
DateTimeValue now() {
  const LocalDateTime local = localNow();
  return {local.year, local.month, local.day, local.hour, local.minute, local.second};
}

}  // namespace

CfdiReportModule::CfdiReportModule(std::string hostFolder, Report defaultReport, const CfdiPrintRules& rules,
                                   const char* mainTransformation)
    : ppReport(std::move(defaultReport)),
      hostFolder_(std::move(hostFolder)),
      rules_(rules),
      mainTransformation_(mainTransformation) {
  // Taken once at construction: every page this module renders shows the same print date, however
  // long after creation GeneraPDF runs.
  layoutOptions.printDate = now();
  // Binding on the built-in layout gives the print events their targets even when no template is
  // ever loaded.
  bindComponents();
}

// Subclass constructors call this once their datasets exist. AsignaTraductor is pure virtual, so
// calling it from the base constructor could not reach the subclass.
void CfdiReportModule::DataModuleCreate() { AsignaTraductor(transformationPath(hostFolder_, mainTransformation_)); }

void CfdiReportModule::CargaPlantilla(const std::string& path) {
  ArchivoPlantilla = path;
  // If loadTemplate throws, ppReport keeps its previous layout, although ArchivoPlantilla already
  // names the new file.
  ppReport = loadTemplate(path);
  // The old pointers belong to the replaced report. Rebinding finds the components again, and
  // gives nullptr for any name the template lacks.
  bindComponents();
}

void CfdiReportModule::bindComponents() {
  ppImageCFDI = ppReport.findComponent("ppImageCFDI");
  ppLabelCadenaOriginal = ppReport.findComponent("ppLabelCadenaOriginal");
  ppMemoCadenaOriginal = ppReport.findComponent("ppMemoCadenaOriginal");
}

void CfdiReportModule::warnAboutTemplate() {
  // Each component outside its band or page becomes a warning, never an error.
  for (const std::string& message : misplacedComponents(ppReport)) fe::warn(message);
  // The print events act on the components of their own names, whichever component they are bound
  // to: on a renamed QR image the event finds no component and the page prints no QR code.
  const std::pair<const char*, const Component*> targets[] = {{"ppImageCFDI", ppImageCFDI},
                                                              {"ppLabelCadenaOriginal", ppLabelCadenaOriginal},
                                                              {"ppMemoCadenaOriginal", ppMemoCadenaOriginal}};
  // Warns when a component's onPrint names one of the three handlers but the matching component is
  // absent. Example: an image with onPrint "ppImageCFDIPrint" in a template that renamed it
  // "ppQR".
  forEachComponent(static_cast<const Report&>(ppReport), [&](const Component& c) {
    for (const auto& [name, target] : targets)
      if (c.onPrint == std::string(name) + "Print" && !target)
        fe::warn("La plantilla \"" + ppReport.sourceFile + "\": el evento \"" + c.onPrint + "\" del componente \"" +
                 c.name + "\" actúa sobre el componente \"" + name +
                 "\", que la plantilla no tiene; no imprime nada.");
  });
}

LaidOutReport CfdiReportModule::layout() {
  // Uses whatever template and data are loaded when it is called. Nothing is written to disk.
  warnAboutTemplate();
  // The adapters are built afresh on each call, so data loaded after an earlier call is seen.
  DatasetPipelines pipelines(reportData());
  TextShaper shaper;
  return layoutReport(ppReport, pipelines, printHandlers(), layoutOptions, shaper);
}

std::string CfdiReportModule::GeneraPDF(const std::string& addendaSource, const std::string& xmlPath,
                                        const std::string& templateName) {
  std::string result;
  // The template is loaded before the XML check, so a bad template raises even when the XML is
  // absent.
  CargaPlantilla(templateName);
  // Resets the main transformation to the host folder's file, replacing any path set earlier
  // through AsignaTraductor.
  AsignaTraductor(transformationPath(hostFolder_, mainTransformation_));
  std::error_code ec;
  // A missing path, a folder, or an error while querying it all return "" with nothing written.
  // Passing `ec` keeps filesystem errors from throwing.
  if (!std::filesystem::is_regular_file(xmlPath, ec)) return result;
  // For example, "/d/A1.xml" gives "/d/A1.PDF".
  const std::string pdfPath = pdfPathFor(xmlPath);
  // "Z.PDF" would get the PDF written over it: the only copy of the CFDI would be lost.
  if (pdfPath == xmlPath || std::filesystem::equivalent(pdfPath, xmlPath, ec))
    raise(kind::EFileError, "El PDF de \"" + xmlPath +
                                "\" se escribiría sobre el mismo archivo: el XML necesita "
                                "otra extensión que .PDF");
  // A throw here or during rendering reaches the caller, so the path of a PDF that was never
  // written is never returned.
  loadData(addendaSource, xmlPath);
  result = pdfPath;
  warnAboutTemplate();
  DatasetPipelines pipelines(reportData());
  // The same pipelines and print handlers as layout, but the pages go to pdfPath.
  renderReportToPdf(ppReport, pipelines, printHandlers(), layoutOptions, pdfPath);
  return result;
}

}  // namespace fe::report
