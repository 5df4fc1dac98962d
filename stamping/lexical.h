#pragma once
// Lexical forms of the XML Schema scalars the contracts use: int, long, boolean. Parsing follows
// the schema's white-space collapse (surrounding spaces, tabs, CR and LF are ignored) and raises
// EConvertError with the text and the accepted range for anything else.

#include <cstdint>
#include <string>
#include <string_view>

namespace fe::stamping {

// XML white space removed from both ends.
std::string_view trimXmlSpace(std::string_view text);

std::int32_t parseInt32(std::string_view text);  // xs:int, range-checked
std::int64_t parseInt64(std::string_view text);  // xs:long, range-checked
bool parseBoolean(std::string_view text);        // "true", "false", "1", "0"

std::string formatInt(std::int64_t value);
std::string formatBoolean(bool value);  // "true" or "false"

}  // namespace fe::stamping
