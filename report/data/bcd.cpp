#include "report/data/bcd.h"

#include <cstdlib>

namespace fe::report {
namespace {

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Divides by 10^drop rounding half away from zero.
std::int64_t dropDigits(std::int64_t value, int drop) {
  if (drop <= 0) return value;
  std::int64_t div = kPow10[drop];
  std::int64_t q = value / div, r = value % div;
  if (std::llabs(r) * 2 >= div) q += value < 0 ? -1 : 1;
  return q;
}

}  // namespace

std::optional<Bcd> Bcd::parse(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
  bool negative = false;
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::int64_t integer = 0;
  int intDigits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    // Leading zeros do not count towards the precision.
    if (integer > 0 || text[i] != '0') ++intDigits;
    if (intDigits > kPrecision - kScale) return std::nullopt;
    integer = integer * 10 + (text[i] - '0');
    ++i;
  }
  bool anyDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
  std::int64_t fraction = 0;  // first kCarriedScale + 1 decimals, the extra one for rounding
  int fracDigits = 0;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      anyDigit = true;
      if (fracDigits < kCarriedScale + 1) {
        fraction = fraction * 10 + (text[i] - '0');
        ++fracDigits;
      }  // later digits cannot change a half-away-from-zero rounding
      ++i;
    }
  }
  if (i != n || !anyDigit) return std::nullopt;
  while (fracDigits < kCarriedScale + 1) {
    fraction *= 10;
    ++fracDigits;
  }
  // Both values round from the text itself, so that the declared one is what it always was.
  const std::int64_t exact = integer * kPow10[kCarriedScale + 1] + fraction;  // in 10^-7
  const std::int64_t units = dropDigits(exact, kCarriedScale + 1 - kScale);
  if (units > kMaxUnits) return std::nullopt;
  Bcd b;
  b.units_ = negative ? -units : units;
  const std::int64_t micros = dropDigits(exact, 1);
  b.micros_ = negative ? -micros : micros;
  return b;
}

Bcd Bcd::roundedTo(int places) const {
  if (places >= kScale) return *this;
  if (places < 0) places = 0;
  // From the declared 4-decimal value, as the report has always rounded ("0.00" of a total).
  int drop = kScale - places;
  return fromUnits(dropDigits(units(), drop) * kPow10[drop]);
}

std::string Bcd::toFixed(int places) const {
  if (places > kScale) places = kScale;
  if (places < 0) places = 0;
  std::int64_t v = roundedTo(places).units();
  bool negative = v < 0;
  std::uint64_t mag = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
  std::string out = std::to_string(mag / kOne);
  if (places > 0) {
    std::string frac = std::to_string(mag % kOne);
    frac.insert(0, kScale - frac.size(), '0');
    out += '.';
    out += frac.substr(0, static_cast<size_t>(places));
  }
  if (negative && mag != 0) out.insert(0, 1, '-');
  return out;
}

std::string Bcd::toString() const {
  std::string text = toFixed(kScale);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace fe::report
