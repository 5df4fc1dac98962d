#include "generator/text_helpers.h"

#include "common/error.h"

#include <cstring>

namespace fe::generator {
namespace {

struct SpanishCharacter {
  const char* utf8;
  const char* latin1;
  const char* reference;
};

// In the order UTF8ALatin1 applies them.
constexpr SpanishCharacter kSpanishCharacters[] = {
    {"\xC3\xA1", "\xE1", "&#225;"}, {"\xC3\xA9", "\xE9", "&#233;"}, {"\xC3\xAD", "\xED", "&#237;"},
    {"\xC3\xB3", "\xF3", "&#243;"}, {"\xC3\xBA", "\xFA", "&#250;"}, {"\xC3\x81", "\xC1", "&#193;"},
    {"\xC3\x89", "\xC9", "&#201;"}, {"\xC3\x8D", "\xCD", "&#205;"}, {"\xC3\x93", "\xD3", "&#211;"},
    {"\xC3\x9A", "\xDA", "&#218;"}, {"\xC3\xB1", "\xF1", "&#241;"}, {"\xC3\x91", "\xD1", "&#209;"},
    {"\xC3\x9C", "\xDC", "&#220;"}, {"\xC3\xBC", "\xFC", "&#252;"}, {"\xC2\xBF", "\xBF", "&#191;"},
    {"\xC2\xA1", "\xA1", "&#161;"},
};

// EntidadesALatin1 takes the rows as Á, á, É, é, Í, í, Ñ, ñ, Ó, ó, Ú, ú, Ü, ü, ¿, ¡.
constexpr int kReferenceOrder[] = {5, 0, 6, 1, 7, 2, 11, 10, 8, 3, 9, 4, 12, 13, 14, 15};

// One left-to-right pass from `at`, the position of the first occurrence.
void replaceOnePass(std::string& text, std::string_view pattern, std::string_view replacement, size_t at,
                    std::string& out) {
  if (replacement.size() <= pattern.size()) {
    // The written part never overtakes the part still to be read, so the text compacts in place.
    char* data = text.data();
    size_t read = 0;
    size_t write = 0;
    for (; at != std::string::npos; at = text.find(pattern, read)) {
      std::memmove(data + write, data + read, at - read);
      write += at - read;
      std::memmove(data + write, replacement.data(), replacement.size());
      write += replacement.size();
      read = at + pattern.size();
    }
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + (text.size() - read));
    return;
  }
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  size_t from = 0;
  for (; at != std::string::npos; at = text.find(pattern, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + pattern.size();
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
}

}  // namespace

void replaceAllInPlace(std::string& text, std::string_view pattern, std::string_view replacement,
                       std::string* scratch) {
  if (pattern.empty()) return;
  if (replacement.find(pattern) != std::string_view::npos)
    raise(kind::Exception, format("ReemplazaTodo: el reemplazo \"%s\" contiene el patron \"%s\" y no terminaria nunca",
                                  std::string(replacement).c_str(), std::string(pattern).c_str()));
  // A pass can join text around a removed pattern into a new occurrence; repeat until none is left.
  std::string local;
  std::string& out = scratch ? *scratch : local;
  for (size_t at; (at = text.find(pattern)) != std::string::npos;) replaceOnePass(text, pattern, replacement, at, out);
}

void replaceFirstInPlace(std::string& text, std::string_view pattern, std::string_view replacement) {
  const size_t at = pattern.empty() ? std::string::npos : text.find(pattern);
  if (at != std::string::npos) text.replace(at, pattern.size(), replacement);
}

std::string ReemplazaTodo(std::string_view pattern, std::string_view replacement, std::string_view text) {
  std::string result(text);
  replaceAllInPlace(result, pattern, replacement);
  return result;
}

std::string ReemplazaPrimero(std::string_view pattern, std::string_view replacement, std::string_view text) {
  std::string result(text);
  replaceFirstInPlace(result, pattern, replacement);
  return result;
}

std::string UTF8ALatin1(std::string_view text) {
  std::string result(text);
  for (const auto& c : kSpanishCharacters) replaceAllInPlace(result, c.utf8, c.latin1);
  return result;
}

void entitiesToLatin1InPlace(std::string& text) {
  // Every reference starts with "&#"; most texts hold none, and then one scan settles it.
  if (text.find("&#") == std::string::npos) return;
  for (int row : kReferenceOrder)
    replaceAllInPlace(text, kSpanishCharacters[row].reference, kSpanishCharacters[row].latin1);
}

std::string EntidadesALatin1(std::string_view text) {
  std::string result(text);
  entitiesToLatin1InPlace(result);
  return result;
}

}  // namespace fe::generator
