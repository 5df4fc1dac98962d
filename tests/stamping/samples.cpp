#include "samples.h"

#include "tests/support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fe::stamping::testing {

std::string golden(const std::string& name, const std::string& actual) {
  return fe::test::goldenText(std::string(FE_SOURCE_DIR) + "/tests/stamping/golden/" + name, actual);
}

DateTime sampleDateTime() {
  DateTime d;
  d.year = 2017;
  d.month = 7;
  d.day = 14;
  d.hour = 9;
  d.minute = 30;
  d.second = 5;
  d.nanosecond = 123456700;
  d.offsetMinutes = -6 * 60;
  return d;
}

Value sampleValue(const TypeInfo& type, int seed) {
  switch (type.kind) {
    case TypeKind::Text:
      return Value::text("texto " + std::to_string(seed) + " <&> \"Méx\"");
    case TypeKind::Int32:
      return Value::int32(-2147483647 + seed);
    case TypeKind::Int64:
      return Value::int64(9223372036854775807LL - seed);
    case TypeKind::Boolean:
      return Value::boolean(seed % 2 == 0);
    case TypeKind::DateTime: {
      DateTime d = sampleDateTime();
      d.day = 1 + seed % 28;
      return Value::dateTime(d);
    }
    case TypeKind::Bytes: {
      Bytes b;
      for (int i = 0; i < 1 + seed % 5; ++i) b.push_back(static_cast<std::uint8_t>(250 + i + seed));
      return Value::bytes(b);
    }
    case TypeKind::List:
      return Value::list({sampleValue(*type.itemType, seed + 1), sampleValue(*type.itemType, seed + 2)});
    case TypeKind::Record: {
      Value v = Value::record(type.isElementClass() ? type.base->name : type.name);
      int n = seed;
      for (const auto& f : type.fields) v.set(f.name, sampleValue(*f.type, ++n));
      return v;
    }
  }
  return {};
}

Value sampleRequest(const OperationInfo& op, int seed) { return sampleValue(*op.request, seed); }

}  // namespace fe::stamping::testing
