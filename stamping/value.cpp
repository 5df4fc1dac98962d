#include "stamping/value.h"

#include "common/error.h"
#include "stamping/lexical.h"
#include "stamping/stamping_error.h"

#include <algorithm>

namespace fe::stamping {

const char* valueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Absent:
      return "absent";
    case ValueKind::Text:
      return "text";
    case ValueKind::Int32:
      return "int32";
    case ValueKind::Int64:
      return "int64";
    case ValueKind::Boolean:
      return "boolean";
    case ValueKind::DateTime:
      return "dateTime";
    case ValueKind::Bytes:
      return "bytes";
    case ValueKind::Record:
      return "record";
    case ValueKind::List:
      return "list";
  }
  return "?";
}

Value Value::text(std::string value) {
  Value v;
  v.kind_ = ValueKind::Text;
  v.text_ = std::move(value);
  return v;
}

Value Value::int32(std::int32_t value) {
  Value v;
  v.kind_ = ValueKind::Int32;
  v.integer_ = value;
  return v;
}

Value Value::int64(std::int64_t value) {
  Value v;
  v.kind_ = ValueKind::Int64;
  v.integer_ = value;
  return v;
}

Value Value::boolean(bool value) {
  Value v;
  v.kind_ = ValueKind::Boolean;
  v.boolean_ = value;
  return v;
}

Value Value::dateTime(DateTime value) {
  Value v;
  v.kind_ = ValueKind::DateTime;
  v.dateTime_ = value;
  return v;
}

Value Value::bytes(Bytes value) {
  Value v;
  v.kind_ = ValueKind::Bytes;
  v.bytes_ = std::move(value);
  return v;
}

Value Value::record(std::string typeName) { return record(std::move(typeName), std::vector<Field>()); }

Value Value::record(std::string typeName, std::vector<Field> fields) {
  Value v;
  v.kind_ = ValueKind::Record;
  v.text_ = std::move(typeName);
  for (auto& f : fields) v.set(f.name, std::move(f.value));
  return v;
}

Value Value::list() { return list(std::vector<Value>()); }

Value Value::list(std::vector<Value> items) {
  Value v;
  v.kind_ = ValueKind::List;
  v.items_ = std::move(items);
  return v;
}

void Value::expect(ValueKind wanted) const {
  if (kind_ != wanted) {
    raise(kind::EStampingContractError, format("el valor es %s, no %s", valueKindName(kind_), valueKindName(wanted)));
  }
}

const std::string& Value::asText() const {
  expect(ValueKind::Text);
  return text_;
}

std::int32_t Value::asInt32() const {
  expect(ValueKind::Int32);
  return static_cast<std::int32_t>(integer_);
}

std::int64_t Value::asInt64() const {
  if (kind_ == ValueKind::Int32) return integer_;
  expect(ValueKind::Int64);
  return integer_;
}

bool Value::asBoolean() const {
  expect(ValueKind::Boolean);
  return boolean_;
}

const DateTime& Value::asDateTime() const {
  expect(ValueKind::DateTime);
  return dateTime_;
}

const Bytes& Value::asBytes() const {
  expect(ValueKind::Bytes);
  return bytes_;
}

const std::string& Value::typeName() const {
  expect(ValueKind::Record);
  return text_;
}

const std::vector<Field>& Value::fields() const {
  expect(ValueKind::Record);
  return fields_;
}

const Value& Value::get(std::string_view fieldName) const {
  static const Value absent;
  expect(ValueKind::Record);
  for (const auto& f : fields_) {
    if (f.name == fieldName) return f.value;
  }
  return absent;
}

bool Value::has(std::string_view fieldName) const { return !get(fieldName).isAbsent(); }

Value& Value::set(std::string_view fieldName, Value value) {
  expect(ValueKind::Record);
  for (auto& f : fields_) {
    if (f.name == fieldName) {
      f.value = std::move(value);
      return *this;
    }
  }
  fields_.push_back({std::string(fieldName), std::move(value)});
  return *this;
}

const std::vector<Value>& Value::items() const {
  expect(ValueKind::List);
  return items_;
}

std::vector<Value>& Value::items() {
  expect(ValueKind::List);
  return items_;
}

bool Value::operator==(const Value& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case ValueKind::Absent:
      return true;
    case ValueKind::Text:
      return text_ == other.text_;
    case ValueKind::Int32:
    case ValueKind::Int64:
      return integer_ == other.integer_;
    case ValueKind::Boolean:
      return boolean_ == other.boolean_;
    case ValueKind::DateTime:
      return dateTime_ == other.dateTime_;
    case ValueKind::Bytes:
      return bytes_ == other.bytes_;
    case ValueKind::List:
      return items_ == other.items_;
    case ValueKind::Record: {
      // Same type and the same present fields, whatever order they were set in.
      if (text_ != other.text_) return false;
      auto present = [](const std::vector<Field>& fields) {
        std::vector<const Field*> out;
        for (const auto& f : fields) {
          if (!f.value.isAbsent()) out.push_back(&f);
        }
        std::sort(out.begin(), out.end(), [](const Field* a, const Field* b) { return a->name < b->name; });
        return out;
      };
      const auto mine = present(fields_);
      const auto theirs = present(other.fields_);
      if (mine.size() != theirs.size()) return false;
      for (size_t i = 0; i < mine.size(); ++i) {
        if (!(*mine[i] == *theirs[i])) return false;
      }
      return true;
    }
  }
  return false;
}

std::string Value::describe() const {
  switch (kind_) {
    case ValueKind::Absent:
      return "absent";
    case ValueKind::Text:
      return '"' + text_ + '"';
    case ValueKind::Int32:
    case ValueKind::Int64:
      return formatInt(integer_);
    case ValueKind::Boolean:
      return formatBoolean(boolean_);
    case ValueKind::DateTime: {
      const std::string problem = dateTimeProblem(dateTime_);
      return problem.empty() ? formatDateTime(dateTime_) : "fecha y hora no válida (" + problem + ")";
    }
    case ValueKind::Bytes:
      return "base64:" + encodeBase64(bytes_);
    case ValueKind::List: {
      std::string out = "[";
      for (size_t i = 0; i < items_.size(); ++i) out += (i ? ", " : "") + items_[i].describe();
      return out + "]";
    }
    case ValueKind::Record: {
      std::string out = text_ + "{";
      bool first = true;
      for (const auto& f : fields_) {
        if (f.value.isAbsent()) continue;
        out += (first ? "" : ", ") + f.name + ": " + f.value.describe();
        first = false;
      }
      return out + "}";
    }
  }
  return "?";
}

}  // namespace fe::stamping
