#pragma once
// The report datasets seen through the renderer's data interface: each pipeline of the schema by
// its component name (what templates store) or its user name (what the designer shows).
#include "report/data/report_data.h"
#include "report/render/data_access.h"

#include <map>
#include <memory>
#include <string>

namespace fe::report {

class DatasetPipelines : public DataProvider {
 public:
  explicit DatasetPipelines(ReportData& data) : data_(data) {}
  DataPipeline* pipeline(std::string_view name) override;

 private:
  ReportData& data_;
  std::map<std::string, std::unique_ptr<DataPipeline>, std::less<>> adapters_;
};

// A field's current value in the renderer's terms: texts as they are, bcd as numbers, dates with
// their time of day when the document had one.
FieldValue fieldValueOf(const Field& field);

}  // namespace fe::report
