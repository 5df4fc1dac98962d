#pragma once
// FormatStudio's copy of the CFDI 3.3 report module: the 3.3 schema with `Fecha1` as text, filled
// from one sample by three transformations (main, addenda, complement).

#include "report/data/cfdi_report_data.h"
#include "studio/design_module.h"
#include "report/modules/dataset_pipelines.h"

namespace fe::studio {

class DesignModule33 : public DesignModule {
 public:
  DesignModule33(QObject* owner, const StudioUi& ui, std::string programFolder);

  void loadSample(const std::string& samplePath) override;
  fe::report::ReportData& reportData() override { return data_.data(); }
  fe::report::DataProvider& dataProvider() override { return provider_; }
  const fe::report::CfdiPrintRules& printRules() const override { return fe::report::kPrintRules33; }
  fe::report::Report builtInLayout() const override;
  const char* mainTransformationName() const override { return fe::report::kMainTransformation33; }
  bool isCfdi40() const override { return false; }

 protected:
  void assignTransformations(const std::string& mainTransformationPath) override;

 private:
  fe::report::CfdiReportData33 data_{fe::report::Schema33Variant::Studio};
  fe::report::DatasetPipelines provider_{data_.data()};
  fe::report::TransformationFiles33 files_;
};

}  // namespace fe::studio
