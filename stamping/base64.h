#pragma once
// xs:base64Binary (RFC 4648 alphabet, "=" padding).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fe::stamping {

using Bytes = std::vector<std::uint8_t>;

// Encodes without line breaks.
std::string encodeBase64(const Bytes& bytes);

// Decodes; XML white space anywhere in the text is skipped. Raises EConvertError for a character
// outside the alphabet, a length that is not a multiple of four, misplaced padding, or padding
// bits that are not zero (which the schema's lexical space excludes).
Bytes decodeBase64(std::string_view text);

}  // namespace fe::stamping
