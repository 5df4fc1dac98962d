#pragma once
// Base64 as XML's base64Binary writes it (RFC 4648 alphabet, "=" padding, no line breaks), for
// certificates, seals, service payloads and mail.
#include <optional>
#include <string>
#include <string_view>

namespace fe {

std::string encodeBase64(std::string_view bytes);

// Decodes; XML white space anywhere in the text is skipped. Nothing for a character outside the
// alphabet, a length that is not a multiple of four, misplaced padding, or padding bits that are
// not zero (which base64Binary's lexical space excludes); `problem`, when given, then receives
// what is wrong and at which offset.
std::optional<std::string> decodeBase64(std::string_view text, std::string* problem = nullptr);

}  // namespace fe
