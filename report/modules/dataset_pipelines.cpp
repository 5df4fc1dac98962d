/*
 * Adapts the report datasets to the renderer's DataProvider. pipeline resolves a name to a dataset
 * pipeline and wraps it in a PipelineAdapter that moves that dataset's cursor. It caches the
 * adapter under the name asked for. fieldValueOf converts a field of the current record into the
 * renderer's value types.
 */
#include "report/modules/dataset_pipelines.h"

namespace fe::report {
namespace {

class PipelineAdapter : public DataPipeline {
 public:
  // Holds only a reference, so the ReportData that owns the pipeline must outlive the adapter.
  explicit PipelineAdapter(Pipeline& pipeline) : pipeline_(pipeline) {}
  std::string componentName() const override { return pipeline_.name; }
  std::string userName() const override { return pipeline_.userName; }
  bool first() override {
    Dataset& ds = pipeline_.dataset();
    if (!ds.active()) return false;  // a dataset never opened yields no records
    ds.first();
    return !ds.eof();
  }
  bool next() override {
    Dataset& ds = pipeline_.dataset();
    if (!ds.active()) return false;
    ds.next();
    return !ds.eof();
  }
  // Reads the record the cursor is on now. An unknown field name gives nullopt; a null value gives
  // an empty FieldValue.
  std::optional<FieldValue> field(std::string_view name) override {
    const Field* f = pipeline_.dataset().findField(name);
    if (!f) return std::nullopt;
    return fieldValueOf(*f);
  }

 private:
  Pipeline& pipeline_;
};

}  // namespace

FieldValue fieldValueOf(const Field& field) {
  // Nested-dataset fields and nulls give the empty value. Null is tested first because the
  // accessors below are dereferenced unchecked.
  if (field.dataType() == FieldType::Dataset || field.isNull()) return {};
  switch (field.dataType()) {
    case FieldType::Bcd:
      // Bcd values pass through double, so digits beyond a double's precision are lost.
      return FieldValue::ofNumber(field.asBcd()->toDouble());
    case FieldType::Integer:
    case FieldType::SmallInt:
      return FieldValue::ofInteger(*field.asInteger());
    case FieldType::Date: {
      const DateTime d = *field.asDateTime();
      return FieldValue::ofDate({d.date.year, d.date.month, d.date.day, d.hour, d.minute, d.second});
    }
    default:
      return FieldValue::ofText(field.asString());
  }
}

DataPipeline* DatasetPipelines::pipeline(std::string_view name) {
  // The cache is keyed by the name as asked. The same pipeline asked by component name and by user
  // name gets two adapters over the same Pipeline.
  auto it = adapters_.find(name);
  if (it != adapters_.end()) return it->second.get();
  Pipeline* p = data_.findPipeline(name);
  // The component name is tried first; the user name is the fallback.
  if (!p) p = data_.findPipelineByUserName(name);
  // Unknown names are not cached, so a later lookup of the same name searches again.
  if (!p) return nullptr;
  auto& slot = adapters_[std::string(name)];
  slot = std::make_unique<PipelineAdapter>(*p);
  return slot.get();
}

}  // namespace fe::report
