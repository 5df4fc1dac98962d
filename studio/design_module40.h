#pragma once
// FormatStudio's CFDI 4.0 report module: the 4.0 schema filled by one transformation
// ("TraductorCFDI40.xtr") into cdsXML, with the addenda and the complements as its details.

#include "report/data/cfdi_report_data.h"
#include "studio/design_module.h"
#include "report/modules/dataset_pipelines.h"

namespace fe::studio {

class DesignModule40 : public DesignModule {
 public:
  DesignModule40(QObject* owner, const StudioUi& ui, std::string programFolder);

  void loadSample(const std::string& samplePath) override;
  fe::report::ReportData& reportData() override { return data_.data(); }
  fe::report::DataProvider& dataProvider() override { return provider_; }
  const fe::report::CfdiPrintRules& printRules() const override { return fe::report::kPrintRules40; }
  fe::report::Report builtInLayout() const override;
  const char* mainTransformationName() const override { return fe::report::kMainTransformation40; }
  bool isCfdi40() const override { return true; }

 protected:
  void assignTransformations(const std::string& mainTransformationPath) override;

 private:
  fe::report::CfdiReportData40 data_;
  fe::report::DatasetPipelines provider_{data_.data()};
  std::string mainTransformation_;
};

}  // namespace fe::studio
