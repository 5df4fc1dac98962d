#include "stamping/lexical.h"

#include "common/error.h"

#include <limits>

namespace fe::stamping {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses an optionally signed run of decimal digits into [low, high]; `typeName` names the
// schema type in messages.
std::int64_t parseInteger(std::string_view text, std::int64_t low, std::int64_t high, const char* typeName) {
  std::string_view digits = trimXmlSpace(text);
  const std::string shown(text);
  if (digits.empty())
    raise(kind::EConvertError, format("\"%s\" no es un %s válido: no tiene dígitos", shown.c_str(), typeName));
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty())
    raise(kind::EConvertError, format("\"%s\" no es un %s válido: no tiene dígitos", shown.c_str(), typeName));
  // Accumulate as a negative number so that the int64 minimum fits.
  const std::int64_t limit = negative ? low : -high;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      raise(kind::EConvertError, format("\"%s\" no es un %s válido: '%c' no es un dígito", shown.c_str(), typeName, c));
    }
    const int digit = c - '0';
    if (value < (limit + digit) / 10) {
      raise(kind::EConvertError, format("\"%s\" está fuera del rango de %s (%lld a %lld)", shown.c_str(), typeName,
                                        static_cast<long long>(low), static_cast<long long>(high)));
    }
    value = value * 10 - digit;
    if (value < limit) {
      raise(kind::EConvertError, format("\"%s\" está fuera del rango de %s (%lld a %lld)", shown.c_str(), typeName,
                                        static_cast<long long>(low), static_cast<long long>(high)));
    }
  }
  return negative ? value : -value;
}

}  // namespace

std::string_view trimXmlSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::int32_t parseInt32(std::string_view text) {
  return static_cast<std::int32_t>(
      parseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "int32"));
}

std::int64_t parseInt64(std::string_view text) {
  return parseInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                      "int64");
}

bool parseBoolean(std::string_view text) {
  const std::string_view word = trimXmlSpace(text);
  if (word == "true" || word == "1") return true;
  if (word == "false" || word == "0") return false;
  raise(kind::EConvertError, format("\"%s\" no es un boolean válido (true, false, 1 o 0)", std::string(text).c_str()));
}

std::string formatInt(std::int64_t value) { return std::to_string(value); }

std::string formatBoolean(bool value) { return value ? "true" : "false"; }

}  // namespace fe::stamping
