#pragma once
// TdmodXMLtoPDF40: turns a CFDI 4.0 XML file into a PDF through a template on the 4.0 schema.
// One transformation ("TraductorCFDI40.xtr") fills cdsXML; the addenda and the complements, the
// stamp among them, are its detail datasets, so the document itself is the only source.
//
//   fe::report::TdmodXMLtoPDF40 module;
//   std::string pdf = module.GeneraPDF(cfdiXml, cfdiXml, templatePath);
#include "report/data/cfdi_report_data.h"
#include "report/modules/cfdi_report_module.h"

#include <string>

namespace fe::report {

class TdmodXMLtoPDF40 : public CfdiReportModule {
 public:
  // `hostFolder` is where the transformation file lies: the running executable's folder unless a
  // caller says otherwise.
  TdmodXMLtoPDF40();
  explicit TdmodXMLtoPDF40(std::string hostFolder);

  // Sets the one transformation file. No file is opened here.
  void AsignaTraductor(const std::string& path) override;
  // The 4.0 transformation of the CFDI. `addendaSource` is not read: the 4.0 schema takes the
  // addenda from the document's own Addenda.
  void loadData(const std::string& addendaSource, const std::string& xmlPath) override;

  CfdiReportData40& cfdiData() { return data_; }

 protected:
  ReportData& reportData() override { return data_.data(); }

 private:
  CfdiReportData40 data_;
};

}  // namespace fe::report
