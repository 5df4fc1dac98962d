#pragma once
// Text functions of the generator's post-processing. All texts are single-byte (Windows-1252);
// comparisons are byte for byte and case-sensitive.
#include <string>
#include <string_view>

namespace fe::generator {

// Replaces every occurrence of `pattern`, left to right without rescanning what was inserted, and
// repeats the pass while the result still holds the pattern (so "aaaa" with "aa" -> "a" gives "a").
// Each pass is linear in the text. An empty pattern leaves the text unchanged. A replacement that
// contains its own pattern would repeat for ever; it is refused with an "Exception" error.
std::string ReemplazaTodo(std::string_view pattern, std::string_view replacement, std::string_view text);

// Replaces the first occurrence of `pattern`; without one (or with an empty pattern) the text comes
// back unchanged.
std::string ReemplazaPrimero(std::string_view pattern, std::string_view replacement, std::string_view text);

// The UTF-8 forms of the 16 Spanish letters and signs (á é í ó ú Á É Í Ó Ú ñ Ñ Ü ü ¿ ¡) become their
// Latin-1 bytes; every other byte sequence passes unchanged.
std::string UTF8ALatin1(std::string_view text);

// The decimal character references of the same 16 characters ("&#243;") become their Latin-1
// bytes; only that exact form (no leading zeros, no hexadecimal) is replaced.
std::string EntidadesALatin1(std::string_view text);

// In-place forms of the two replacements for long texts: nothing is copied when the pattern is
// absent, and a replacement no longer than its pattern reuses the text's own storage. A longer one
// builds into `scratch` when given (and leaves the old storage there for the next call), so a
// series of replacements on a large text does not allocate fresh memory at every step.
void replaceAllInPlace(std::string& text, std::string_view pattern, std::string_view replacement,
                       std::string* scratch = nullptr);
void replaceFirstInPlace(std::string& text, std::string_view pattern, std::string_view replacement);
void entitiesToLatin1InPlace(std::string& text);

}  // namespace fe::generator
