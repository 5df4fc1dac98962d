#pragma once
// Amounts as CFDI writes them ("1160.00", "0.160000"), held exactly in millionths (the schema
// allows at most six decimals and 18 integer digits, so a value needs 80 bits and a document's sum
// of them a few more: 128-bit arithmetic never overflows there), and the decimals each currency
// allows.
#include <optional>
#include <string>
#include <string_view>

namespace fe::validation {

__extension__ typedef __int128 Micros;  // the value times 1,000,000

struct Amount {
  Micros micros = 0;
  int decimals = 0;             // as written
  int significantDecimals = 0;  // without trailing zeros ("77.400000": 1)
};

// Nothing for text that is not a plain decimal number with at most 18 integer digits and six
// decimals.
std::optional<Amount> parseAmount(std::string_view text);

// Rounded half away from zero to `decimals` (0..6), still in millionths.
Micros roundedTo(Micros micros, int decimals);

// "1160.00" for (1160000000, 2).
std::string amountText(Micros micros, int decimals);

// The decimals of a currency of the c_Moneda catalogue (ISO 4217 minor units; XXX has none).
int currencyDecimals(std::string_view moneda);

}  // namespace fe::validation
