#include "generator/text_helpers.h"

#include "common/error.h"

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

// One left-to-right pass from `first`, the position of the first occurrence.
std::string replaceOnePass(std::string_view pattern, std::string_view replacement, std::string_view text, size_t first) {
  std::string out;
  out.reserve(text.size() + (replacement.size() > pattern.size() ? text.size() / 8 : 0));
  size_t from = 0;
  for (size_t at = first; at != std::string_view::npos; at = text.find(pattern, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + pattern.size();
  }
  out.append(text, from, std::string_view::npos);
  return out;
}

}  // namespace

std::string ReemplazaTodo(std::string_view pattern, std::string_view replacement, std::string_view text) {
  if (pattern.empty()) return std::string(text);
  if (replacement.find(pattern) != std::string_view::npos)
    raise(kind::Exception, format("ReemplazaTodo: el reemplazo \"%s\" contiene el patron \"%s\" y no terminaria nunca",
                                  std::string(replacement).c_str(), std::string(pattern).c_str()));
  size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::string(text);
  std::string result = replaceOnePass(pattern, replacement, text, at);
  // A pass can join text around a removed pattern into a new occurrence; repeat until none is left.
  while ((at = result.find(pattern)) != std::string::npos) result = replaceOnePass(pattern, replacement, result, at);
  return result;
}

std::string ReemplazaPrimero(std::string_view pattern, std::string_view replacement, std::string_view text) {
  const size_t at = pattern.empty() ? std::string_view::npos : text.find(pattern);
  if (at == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() - pattern.size() + replacement.size());
  out.append(text, 0, at);
  out.append(replacement);
  out.append(text, at + pattern.size(), std::string_view::npos);
  return out;
}

std::string UTF8ALatin1(std::string_view text) {
  std::string result(text);
  for (const auto& c : kSpanishCharacters) result = ReemplazaTodo(c.utf8, c.latin1, result);
  return result;
}

std::string EntidadesALatin1(std::string_view text) {
  std::string result(text);
  for (int row : kReferenceOrder)
    result = ReemplazaTodo(kSpanishCharacters[row].reference, kSpanishCharacters[row].latin1, result);
  return result;
}

}  // namespace fe::generator
