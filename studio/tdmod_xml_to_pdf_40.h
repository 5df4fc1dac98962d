#pragma once
// FormatStudio's CFDI 4.0 report module: the 4.0 schema filled by one transformation
// ("TraductorCFDI40.xtr") into cdsXML, with the addenda and the complements as its details.

#include "report/data/cfdi_report_data.h"
#include "studio/design_module.h"
#include "report/modules/dataset_pipelines.h"

namespace fe::studio {

class TdmodXMLtoPDF40 : public DesignModule {
 public:
  TdmodXMLtoPDF40(QObject* owner, const StudioUi& ui, std::string programFolder);

  void loadSample(const std::string& samplePath) override;
  fe::report::ReportData& reportData() override { return data_.data(); }
  fe::report::DataProvider& dataProvider() override { return provider_; }
  fe::report::PrintHandlers printHandlers() override;
  fe::report::Report builtInLayout() const override;
  const char* mainTransformationName() const override { return fe::report::kMainTransformation40; }
  bool isCfdi40() const override { return true; }

 protected:
  void assignTransformations(const std::string& mainTransformationPath) override;

 private:
  fe::report::CfdiReportData40 data_;
  fe::report::DatasetPipelines provider_{data_.data()};
  std::string mainTransformation_;
  std::string cadenaOriginalActual_;  // never set: the CFDI's original string is not built
};

}  // namespace fe::studio
