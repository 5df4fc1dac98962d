/*
 * Adapts the module's pipelines to the renderer's data interface. pipeline() resolves a name,
 * first as a component name and then as a user name, and hands out one PipelineView per pipeline.
 * The views are kept in views_, so every lookup of the same pipeline returns the same pointer for
 * as long as the provider lives. Each view moves its pipeline's dataset cursor and converts the
 * current record's fields to FieldValue according to the field's type.
 */
#include "studio/report_data_provider.h"

#include "report/data/dataset.h"

namespace fe::studio {

using fe::report::FieldType;
using fe::report::FieldValue;

class ReportDataProvider::PipelineView : public fe::report::DataPipeline {
 public:
  explicit PipelineView(fe::report::Pipeline& pipeline) : pipeline_(pipeline) {}
  std::string componentName() const override { return pipeline_.name; }
  std::string userName() const override { return pipeline_.userName; }

  bool first() override {
    auto& ds = pipeline_.dataset();
    // An inactive or empty dataset reports no first record and its cursor is left where it is.
    if (!ds.active() || ds.recordCount() == 0) return false;
    ds.first();
    return !ds.eof();
  }
  bool next() override {
    auto& ds = pipeline_.dataset();
    if (!ds.active()) return false;
    ds.next();
    return !ds.eof();
  }
  std::optional<FieldValue> field(std::string_view name) override {
    const fe::report::Field* f = pipeline_.dataset().findField(name);
    if (!f) return std::nullopt;
    // A null field gives an empty FieldValue, which is not the same as nullopt: nullopt means the
    // dataset has no field of that name.
    if (f->isNull()) return FieldValue{};
    switch (f->dataType()) {
      case FieldType::Bcd: return FieldValue::ofNumber(f->asBcd()->toDouble());
      case FieldType::Integer:
      case FieldType::SmallInt: return FieldValue::ofInteger(*f->asInteger());
      case FieldType::Date: {
        fe::report::DateTimeValue d;
        // The full date-time is used when the field has one; otherwise the date is used with a
        // zero time. When neither gives a value, a default DateTimeValue is returned.
        if (const auto full = f->asDateTime()) {
          d = {full->date.year, full->date.month, full->date.day, full->hour, full->minute, full->second};
        } else if (const auto day = f->asDate()) {
          d = {day->year, day->month, day->day, 0, 0, 0};
        }
        return FieldValue::ofDate(d);
      }
      case FieldType::Dataset: return FieldValue{};
      // String fields leave the switch and are read as text below.
      case FieldType::String: break;
    }
    return FieldValue::ofText(f->asString());
  }

 private:
  fe::report::Pipeline& pipeline_;
};

ReportDataProvider::ReportDataProvider(fe::report::ReportData& data) : data_(data) {}
ReportDataProvider::~ReportDataProvider() = default;

fe::report::DataPipeline* ReportDataProvider::pipeline(std::string_view name) {
  fe::report::Pipeline* found = data_.findPipeline(name);
  if (!found) found = data_.findPipelineByUserName(name);
  if (!found) return nullptr;
  // Views are matched by the found pipeline's component name, so a lookup by user name and one by
  // component name reach the same view.
  for (auto& view : views_)
    if (view->componentName() == found->name) return view.get();
  views_.push_back(std::make_unique<PipelineView>(*found));
  return views_.back().get();
}

}  // namespace fe::studio
