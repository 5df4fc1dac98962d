#pragma once
// TdmodXMLtoPDF33: turns a CFDI 3.3 XML file into a PDF through a report template. One module
// serves one rendering (create, GeneraPDF once, destroy); FormatStudio creates one per design run
// and uses everything but GeneraPDF. Three transformations fill its datasets: the main one into
// cdsXML, the addenda one (from the addenda source) and the complement one.
//
//   fe::report::TdmodXMLtoPDF33 module;                       // DataModuleCreate runs here
//   std::string pdf = module.GeneraPDF(addendaXml, cfdiXml, templatePath);
#include "report/data/cfdi_report_data.h"
#include "report/modules/cfdi_report_module.h"

#include <string>

namespace fe::report {

class TdmodXMLtoPDF33 : public CfdiReportModule {
 public:
  // `hostFolder` is where the transformation files lie: the running executable's folder unless a
  // caller (a test, the designer) says otherwise.
  TdmodXMLtoPDF33();
  explicit TdmodXMLtoPDF33(std::string hostFolder);

  // Sets the main transformation file; the addenda and complement ones always come from the host
  // folder. No file is opened here.
  void AsignaTraductor(const std::string& path) override;
  // The three transformations, the addenda one from `addendaSource`.
  void loadData(const std::string& addendaSource, const std::string& xmlPath) override;

  CfdiReportData33& cfdiData() { return data_; }

 protected:
  ReportData& reportData() override { return data_.data(); }

 private:
  TransformationFiles33 files_;
  CfdiReportData33 data_;
};

}  // namespace fe::report
