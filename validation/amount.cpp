#include "validation/amount.h"

#include <cstdlib>

namespace fe::validation {
namespace {

constexpr int64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kMaxDecimals = 6;
// Past this the sums of a document could overflow; no real amount comes near it.
constexpr int64_t kMaxUnits = 1'000'000'000'000LL;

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
  if (whole.empty() || (point != std::string_view::npos && fraction.empty()) || fraction.size() > kMaxDecimals)
    return std::nullopt;
  int64_t units = 0;
  for (char c : whole) {
    if (c < '0' || c > '9' || units > kMaxUnits) return std::nullopt;
    units = units * 10 + (c - '0');
  }
  int64_t millionths = 0;
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    millionths = millionths * 10 + (c - '0');
  }
  millionths *= kPowers[kMaxDecimals - fraction.size()];
  amount.micros = (units * kPowers[kMaxDecimals] + millionths) * (negative ? -1 : 1);
  amount.decimals = static_cast<int>(fraction.size());
  return amount;
}

int64_t roundedTo(int64_t micros, int decimals) {
  const int64_t step = kPowers[kMaxDecimals - decimals];
  const int64_t magnitude = (std::llabs(micros) + step / 2) / step * step;
  return micros < 0 ? -magnitude : magnitude;
}

std::string amountText(int64_t micros, int decimals) {
  const int64_t rounded = roundedTo(micros, decimals);
  const int64_t magnitude = std::llabs(rounded);
  std::string text = (rounded < 0 ? "-" : "") + std::to_string(magnitude / kPowers[kMaxDecimals]);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % kPowers[kMaxDecimals] + kPowers[kMaxDecimals]).substr(1);
    text += "." + fraction.substr(0, static_cast<size_t>(decimals));
  }
  return text;
}

int currencyDecimals(std::string_view moneda) {
  for (const auto& entry : kCurrencies)
    if (entry.code == moneda) return entry.decimals;
  return 2;
}

}  // namespace fe::validation
