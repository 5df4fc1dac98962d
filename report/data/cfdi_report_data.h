#pragma once
// The report data of the CFDI report modules: the 3.3 schema (three datasets filled directly,
// each by its own transformation of the same document) and the 4.0 schema (one).
//
// Report modules own one of these per rendering or design run:
//
//   fe::report::CfdiReportData33 data;                       // FormatEngine's schema
//   auto files = fe::report::TransformationFiles33::inFolder(fe::executableDir());
//   data.runTransformations(files, addendaSourcePath, cfdiXmlPath);   // GeneraPDF steps 6-8
//   data.data().dataset("cdsXML").onCalcFields = ...;        // cdsXMLCalcFields
//   data.data().pipeline... / fieldObject("cdsXMLTotal")     // bind the template
//
// FormatStudio builds CfdiReportData33(Schema33Variant::Studio), whose `Fecha1` is text.

#include "common/cfdi_versions.h"
#include "report/data/report_data.h"

#include <string>

namespace fe::report {

// The main transformation of each version is its row's (common/cfdi_versions.h).
inline constexpr const char* kMainTransformation33 = kCfdi33.mainTransformation;
inline constexpr const char* kAddendaTransformation = "AdendaNimbosys.xtr";
inline constexpr const char* kComplementTransformation33 = "CFDI33Complemento.xtr";
inline constexpr const char* kMainTransformation40 = kCfdi40.mainTransformation;

// Paths of the three 3.3 transformation files. AsignaTraductor sets `main`; the other two always
// lie in the running executable's folder.
struct TransformationFiles33 {
  std::string main, addenda, complement;
  static TransformationFiles33 inFolder(const std::string& folder);
};

// Folder + file name, whether or not the folder ends with a separator.
std::string transformationPath(const std::string& folder, const char* fileName);

enum class Schema33Variant { Engine, Studio };

class CfdiReportData33 {
 public:
  explicit CfdiReportData33(Schema33Variant variant = Schema33Variant::Engine);
  ReportData& data() { return data_; }
  const ReportData& data() const { return data_; }
  Schema33Variant variant() const { return variant_; }

  // Runs the main transformation into cdsXML, the addenda transformation into
  // ClientDataSetNimboSys (source: addendaSourcePath) and the complement transformation into
  // ClientDataSetCFDI33, in that order. The first error ends the sequence and propagates; the
  // dataset it concerned stays closed, those filled before stay filled.
  // ClientDataSetCfdiRelacionado is never opened.
  void runTransformations(const TransformationFiles33& files, const std::string& addendaSourcePath,
                          const std::string& cfdiXmlPath);

 private:
  Schema33Variant variant_;
  ReportData data_;
};

class CfdiReportData40 {
 public:
  CfdiReportData40();
  ReportData& data() { return data_; }
  const ReportData& data() const { return data_; }

  // Runs the 4.0 transformation (normally folder + kMainTransformation40) into cdsXML; every
  // other dataset, the addenda and the complements included, is a detail of it.
  void runTransformation(const std::string& transformationFile, const std::string& cfdiXmlPath);

 private:
  ReportData data_;
};

}  // namespace fe::report
