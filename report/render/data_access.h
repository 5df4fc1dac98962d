#pragma once
// What the renderer needs from the data behind a report: pipelines found by name, their records
// walked from the first, and fields read by name. The report module adapts its datasets to this;
// tests use small in-memory tables. Detail pipelines follow their master's current record on their
// own, so the renderer never links masters and details itself.
#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

struct DateTimeValue {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

struct FieldValue {
  enum class Type { Null, Text, Number, Integer, Date };
  Type type = Type::Null;
  std::string text;    // Text
  double number = 0;   // Number (fixed-point fields arrive with their four decimals), Integer
  DateTimeValue date;  // Date

  static FieldValue ofText(std::string t) {
    FieldValue v;
    v.type = Type::Text;
    v.text = std::move(t);
    return v;
  }
  static FieldValue ofNumber(double n) {
    FieldValue v;
    v.type = Type::Number;
    v.number = n;
    return v;
  }
  static FieldValue ofInteger(long long n) {
    FieldValue v;
    v.type = Type::Integer;
    v.number = static_cast<double>(n);
    return v;
  }
  static FieldValue ofDate(DateTimeValue d) {
    FieldValue v;
    v.type = Type::Date;
    v.date = d;
    return v;
  }
  bool isNull() const { return type == Type::Null; }
};

class DataPipeline {
 public:
  virtual ~DataPipeline() = default;
  virtual std::string componentName() const = 0;  // "ppDBPipelineDatosFactura"
  virtual std::string userName() const = 0;       // "DatosFactura"
  // Moves to the first record; false when the pipeline has none (or is closed).
  virtual bool first() = 0;
  // Moves to the next record; false when there is none.
  virtual bool next() = 0;
  // The current record's value of the field, or nothing when the pipeline has no such field.
  virtual std::optional<FieldValue> field(std::string_view name) = 0;
};

class DataProvider {
 public:
  virtual ~DataProvider() = default;
  // The pipeline of that component name or, failing that, user name; nullptr when there is none.
  virtual DataPipeline* pipeline(std::string_view name) = 0;
};

}  // namespace fe::report
