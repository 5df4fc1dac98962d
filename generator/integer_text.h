#pragma once
// Integer reading as the layout format knows it: leading blanks, an optional sign, leading zeros,
// and a hexadecimal form introduced by "$", "x", "X", "0x" or "0X" ("$64" reads as 100). Nothing
// may follow the digits, not even a blank. Values are 32-bit, as the hosts write them.
#include <string_view>

namespace fe::generator {

// True and the value when the whole text is such an integer.
bool tryParseInteger(std::string_view text, int& value);

// The integer, or EConvertError "'<text>' is not a valid integer value".
int parseInteger(std::string_view text);

// The integer, or `fallback` when the text is not one.
int parseIntegerOr(std::string_view text, int fallback);

}  // namespace fe::generator
