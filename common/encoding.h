#pragma once
// The one place where texts change encoding. The C boundary and the generator's text series work
// in single-byte Windows-1252; the DOM, datasets, renderer and designer work in UTF-8.

#include <string>
#include <string_view>

namespace fe {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, so that no byte is ever lost.
std::string cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character that the code page cannot hold is replaced by '?' unless
// `firstBadOffset` is given, in which case it receives the byte offset of the first such character
// (or std::string::npos when every character fits). Malformed UTF-8 counts as unrepresentable.
std::string utf8ToCp1252(std::string_view text, size_t* firstBadOffset = nullptr);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text);

// Latin-1 bytes to UTF-8: every byte becomes the code point of its value.
std::string latin1ToUtf8(std::string_view text);

// UTF-8 to UTF-16 code units (PDF text strings and text maps hold UTF-16). A malformed sequence
// becomes U+FFFD, one per byte it could not read.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 code units to UTF-8, the inverse of utf8ToUtf16. A surrogate without its pair becomes
// U+FFFD; `firstBadUnit`, when given, receives the index of the first one (or std::string::npos).
std::string utf16ToUtf8(std::u16string_view text, size_t* firstBadUnit = nullptr);

}  // namespace fe
