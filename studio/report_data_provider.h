#pragma once
// The renderer's view of a module's datasets: pipelines by component or user name, walked from
// their first record, fields read with their types. Detail pipelines follow their master's
// current record on their own (the datasets do that), so nothing here links them.

#include "report/data/report_data.h"
#include "report/render/data_access.h"

#include <deque>

namespace fe::studio {

class ReportDataProvider : public fe::report::DataProvider {
 public:
  explicit ReportDataProvider(fe::report::ReportData& data);
  ~ReportDataProvider() override;
  fe::report::DataPipeline* pipeline(std::string_view name) override;

 private:
  class PipelineView;
  fe::report::ReportData& data_;
  std::deque<std::unique_ptr<PipelineView>> views_;
};

}  // namespace fe::studio
