#include "generator/integer_text.h"

#include "common/error.h"

#include <cstdint>
#include <string>

namespace fe::generator {

bool tryParseInteger(std::string_view text, int& value) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  if (pos == text.size()) return false;
  // Decimal values must fit a signed 32-bit integer; hexadecimal ones may use all 32 bits
  // ("$FFFFFFFF" is -1), as the hosts' own conversion allows.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude > limit) return false;
  }
  const auto bits = static_cast<uint32_t>(negative ? (0ull - magnitude) : magnitude);
  value = static_cast<int32_t>(bits);
  return true;
}

int parseInteger(std::string_view text) {
  int value = 0;
  if (!tryParseInteger(text, value))
    raise(kind::EConvertError, format("'%s' is not a valid integer value", std::string(text).c_str()));
  return value;
}

int parseIntegerOr(std::string_view text, int fallback) {
  int value = 0;
  return tryParseInteger(text, value) ? value : fallback;
}

}  // namespace fe::generator
