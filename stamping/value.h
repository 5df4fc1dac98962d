#pragma once
// Values carried by the stamping messages: the scalars of the stamping messages (text, int32, int64, boolean,
// date-time, bytes), records (named fields) and lists. A field that is not set is "absent" and
// is left out of the envelope; a received element marked xsi:nil also reads back as absent.
//
//   Value request = Value::record("SolicitudObtenerToken", {
//       {"RFC", Value::text("AAA010101AAA")},
//       {"TransaccionID", Value::int64(42)}});
//
// Texts are UTF-8. Field names are the record's field names as the providers define them (`message_`,
// not its XML name "message").

#include "stamping/base64.h"
#include "stamping/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fe::stamping {

enum class ValueKind { Absent, Text, Int32, Int64, Boolean, DateTime, Bytes, Record, List };

// "absent", "text", "int32", "int64", "boolean", "dateTime", "bytes", "record", "list".
const char* valueKindName(ValueKind kind);

struct Field;

class Value {
 public:
  Value() = default;  // absent

  static Value text(std::string value);
  static Value int32(std::int32_t value);
  static Value int64(std::int64_t value);
  static Value boolean(bool value);
  static Value dateTime(DateTime value);
  static Value bytes(Bytes value);
  // A record of the named type; fields not given are absent. The type name may be left empty
  // for a nested record, which then takes the type of the field that holds it.
  // (Overloads rather than default arguments: Field and Value are not complete here, and clang
  // refuses to build a default vector of an incomplete type.)
  static Value record(std::string typeName);
  static Value record(std::string typeName, std::vector<Field> fields);
  static Value list();
  static Value list(std::vector<Value> items);

  ValueKind kind() const { return kind_; }
  bool isAbsent() const { return kind_ == ValueKind::Absent; }

  // Scalar access; each raises EStampingContractError when the value is of another kind.
  const std::string& asText() const;
  std::int32_t asInt32() const;
  std::int64_t asInt64() const;  // also reads an int32 value
  bool asBoolean() const;
  const DateTime& asDateTime() const;
  const Bytes& asBytes() const;

  // Records: the type name and the fields in the order they were set.
  const std::string& typeName() const;
  const std::vector<Field>& fields() const;
  // The field's value, or an absent value when it is not set.
  const Value& get(std::string_view fieldName) const;
  bool has(std::string_view fieldName) const;
  // Sets (or replaces) a field and returns the record, so that calls can be chained.
  Value& set(std::string_view fieldName, Value value);

  // Lists.
  const std::vector<Value>& items() const;
  std::vector<Value>& items();

  bool operator==(const Value& other) const;

  // A one-line rendering for messages and test output, e.g. {RFC: "X", TransaccionID: 42}.
  std::string describe() const;

 private:
  void expect(ValueKind wanted) const;

  ValueKind kind_ = ValueKind::Absent;
  std::string text_;  // Text; the type name of a Record
  std::int64_t integer_ = 0;
  bool boolean_ = false;
  DateTime dateTime_;
  Bytes bytes_;
  std::vector<Field> fields_;
  std::vector<Value> items_;
};

struct Field {
  std::string name;
  Value value;

  bool operator==(const Field& other) const { return name == other.name && value == other.value; }
};

}  // namespace fe::stamping
