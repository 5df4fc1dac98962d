#pragma once
// Amounts as CFDI writes them ("1160.00", "0.160000"), held exactly in millionths (the schema
// allows at most six decimals), and the decimals each currency allows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fe::validation {

struct Amount {
  int64_t micros = 0;  // the value times 1,000,000
  int decimals = 0;    // as written
};

// Nothing for text that is not a plain decimal number with at most six decimals.
std::optional<Amount> parseAmount(std::string_view text);

// Rounded half away from zero to `decimals` (0..6), still in millionths.
int64_t roundedTo(int64_t micros, int decimals);

// "1160.00" for (1160000000, 2).
std::string amountText(int64_t micros, int decimals);

// The decimals of a currency of the c_Moneda catalogue (ISO 4217 minor units; XXX has none).
int currencyDecimals(std::string_view moneda);

}  // namespace fe::validation
