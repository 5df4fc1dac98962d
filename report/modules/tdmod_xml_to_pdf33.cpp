#include "report/modules/tdmod_xml_to_pdf33.h"

#include "common/error.h"
#include "common/exe_dir.h"
#include "report/modules/dataset_pipelines.h"
#include "report/modules/default_layout.h"
#include "report/modules/pdf_path.h"
#include "report/render/report_renderer.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"

#include <ctime>
#include <filesystem>

namespace fe::report {
namespace {

DateTimeValue now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

TdmodXMLtoPDF33::TdmodXMLtoPDF33() : TdmodXMLtoPDF33(fe::executableDir()) {}

TdmodXMLtoPDF33::TdmodXMLtoPDF33(std::string hostFolder)
    : ppReport(defaultReport33()), hostFolder_(std::move(hostFolder)), data_(Schema33Variant::Engine) {
  layoutOptions.printDate = now();
  data_.data().dataset("cdsXML").onCalcFields = [this](Dataset& ds) { cdsXMLCalcFields(ds); };
  bindComponents();
  DataModuleCreate();
}

void TdmodXMLtoPDF33::DataModuleCreate() { AsignaTraductor(transformationPath(hostFolder_, kMainTransformation33)); }

void TdmodXMLtoPDF33::AsignaTraductor(const std::string& archivo) {
  ArchivoTraductor = archivo;
  files_ = TransformationFiles33::inFolder(hostFolder_);
  files_.main = archivo;
}

void TdmodXMLtoPDF33::CargaPlantilla(const std::string& archivo) {
  ArchivoPlantilla = archivo;
  ppReport = loadTemplate(archivo);
  bindComponents();
}

void TdmodXMLtoPDF33::bindComponents() {
  ppImageCFDI = ppReport.findComponent("ppImageCFDI");
  ppLabelCadenaOriginal = ppReport.findComponent("ppLabelCadenaOriginal");
  ppMemoCadenaOriginal = ppReport.findComponent("ppMemoCadenaOriginal");
}

void TdmodXMLtoPDF33::cargaDatos(const std::string& fuenteAdenda, const std::string& archivoXML) {
  data_.runTransformations(files_, fuenteAdenda, archivoXML);
}

LaidOutReport TdmodXMLtoPDF33::layout() {
  DatasetPipelines pipelines(data_.data());
  TextShaper shaper;
  return layoutReport(ppReport, pipelines, printHandlers(), layoutOptions, shaper);
}

std::string TdmodXMLtoPDF33::GeneraPDF(const std::string& fuenteAdenda, const std::string& archivoXML,
                                       const std::string& plantilla) {
  std::string result;
  CargaPlantilla(plantilla);
  AsignaTraductor(transformationPath(hostFolder_, kMainTransformation33));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivoXML, ec)) return result;
  const std::string pdfPath = rutaPDF(archivoXML);
  // "Z.PDF" would get the PDF written over it: the only copy of the CFDI would be lost.
  if (pdfPath == archivoXML || std::filesystem::equivalent(pdfPath, archivoXML, ec))
    raise(kind::EFileError, "El PDF de \"" + archivoXML + "\" se escribiría sobre el mismo archivo: el XML necesita "
                            "otra extensión que .PDF");
  cargaDatos(fuenteAdenda, archivoXML);
  result = pdfPath;
  DatasetPipelines pipelines(data_.data());
  renderReportToPdf(ppReport, pipelines, printHandlers(), layoutOptions, pdfPath);
  return result;
}

}  // namespace fe::report
