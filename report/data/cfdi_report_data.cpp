#include "report/data/cfdi_report_data.h"

#include "common/error.h"
#include "report/data/catalog_texts.h"
#include "report/data/report_schemas.h"
#include "report/data/transformation.h"

#include <filesystem>

namespace fe::report {
namespace {

// Runs one transformation into its dataset. The file must say it fills that dataset: loading a
// packet meant for another one would fail field by field with a less helpful message.
void transformInto(Dataset& dataset, const std::string& transformationFile, const std::string& sourcePath) {
  dataset.close();
  Transformation t = Transformation::fromFile(transformationFile);
  if (t.datasetName() != dataset.name())
    fe::raise(fe::kind::ETransformError,
              fe::format("El archivo de transformación \"%s\" llena el dataset \"%s\", no \"%s\"",
                         transformationFile.c_str(), t.datasetName().c_str(), dataset.name().c_str()));
  dataset.load(t.run(sourcePath));
}

}  // namespace

std::string transformationPath(const std::string& folder, const char* fileName) {
  return (std::filesystem::path(folder) / fileName).string();
}

TransformationFiles33 TransformationFiles33::inFolder(const std::string& folder) {
  return {transformationPath(folder, kMainTransformation33), transformationPath(folder, kAddendaTransformation),
          transformationPath(folder, kComplementTransformation33)};
}

CfdiReportData33::CfdiReportData33(Schema33Variant variant)
    : variant_(variant), data_(variant == Schema33Variant::Studio ? schema33Studio() : schema33Engine()) {
  installCatalogTexts(data_);
}

void CfdiReportData33::runTransformations(const TransformationFiles33& files, const std::string& addendaSourcePath,
                                          const std::string& cfdiXmlPath) {
  transformInto(data_.dataset("cdsXML"), files.main, cfdiXmlPath);
  transformInto(data_.dataset("ClientDataSetNimboSys"), files.addenda, addendaSourcePath);
  transformInto(data_.dataset("ClientDataSetCFDI33"), files.complement, cfdiXmlPath);
}

CfdiReportData40::CfdiReportData40() : data_(schema40()) { installCatalogTexts(data_); }

void CfdiReportData40::runTransformation(const std::string& transformationFile, const std::string& cfdiXmlPath) {
  transformInto(data_.dataset("cdsXML"), transformationFile, cfdiXmlPath);
}

}  // namespace fe::report
