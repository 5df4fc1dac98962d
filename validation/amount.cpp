#include "validation/amount.h"

#include <algorithm>

namespace fe::validation {
namespace {

constexpr Micros kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kMaxDecimals = 6;
constexpr size_t kMaxIntegerDigits = 18;  // [0-9]{1,18} in the schemas' amount types

struct CurrencyDecimals {
  std::string_view code;
  int decimals;
};

// Every currency not listed here has two decimals.
constexpr CurrencyDecimals kCurrencies[] = {
    {"BHD", 3}, {"BIF", 0}, {"CLF", 4}, {"CLP", 0}, {"DJF", 0}, {"GNF", 0}, {"IQD", 3}, {"ISK", 0}, {"JOD", 3},
    {"JPY", 0}, {"KMF", 0}, {"KRW", 0}, {"KWD", 3}, {"LYD", 3}, {"OMR", 3}, {"PYG", 0}, {"RWF", 0}, {"TND", 3},
    {"UGX", 0}, {"UYI", 0}, {"UYW", 4}, {"VND", 0}, {"VUV", 0}, {"XAF", 0}, {"XOF", 0}, {"XPF", 0}, {"XXX", 0},
};

}  // namespace

std::optional<Amount> parseAmount(std::string_view text) {
  Amount amount;
  bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMaxIntegerDigits || (point != std::string_view::npos && fraction.empty()) ||
      fraction.size() > kMaxDecimals)
    return std::nullopt;
  Micros units = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    units = units * 10 + (c - '0');
  }
  Micros millionths = 0;
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    millionths = millionths * 10 + (c - '0');
  }
  millionths *= kPowers[kMaxDecimals - fraction.size()];
  amount.micros = (units * kPowers[kMaxDecimals] + millionths) * (negative ? -1 : 1);
  amount.decimals = static_cast<int>(fraction.size());
  const size_t lastSignificant = fraction.find_last_not_of('0');
  amount.significantDecimals = lastSignificant == std::string_view::npos ? 0 : static_cast<int>(lastSignificant + 1);
  return amount;
}

Micros roundedTo(Micros micros, int decimals) {
  const Micros step = kPowers[kMaxDecimals - decimals];
  const Micros magnitude = ((micros < 0 ? -micros : micros) + step / 2) / step * step;
  return micros < 0 ? -magnitude : magnitude;
}

std::string amountText(Micros micros, int decimals) {
  const Micros rounded = roundedTo(micros, decimals);
  Micros magnitude = rounded < 0 ? -rounded : rounded;
  // Digits from the right: six decimals, then the units (at least one digit).
  std::string digits;
  for (int place = 0; place < kMaxDecimals + 1 || magnitude > 0; ++place) {
    digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  std::reverse(digits.begin(), digits.end());
  std::string text = (rounded < 0 ? "-" : "") + digits.substr(0, digits.size() - kMaxDecimals);
  if (decimals > 0) text += "." + digits.substr(digits.size() - kMaxDecimals, static_cast<size_t>(decimals));
  return text;
}

int currencyDecimals(std::string_view moneda) {
  for (const auto& entry : kCurrencies)
    if (entry.code == moneda) return entry.decimals;
  return 2;
}

}  // namespace fe::validation
