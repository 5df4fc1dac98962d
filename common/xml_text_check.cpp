#include "common/xml_text_check.h"

#include "common/error.h"
#include "common/xml_position.h"

#include <cctype>

namespace fe {
namespace {

bool allowedInXml(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string forbidden(unsigned long c) { return format("el carácter U+%04lX no está permitido en XML", c); }

// The length of the well-formed UTF-8 sequence at `at` and its character, or 0 when it is not one
// (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
size_t utf8Sequence(std::string_view text, size_t at, unsigned long& character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  character = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) return 0;
  return length;
}

// Whether the declaration names an encoding other than UTF-8, or the text starts with a UTF-16
// or UTF-32 byte-order mark: then its parser converts it, and the bytes are not UTF-8.
bool declaresAnotherEncoding(std::string_view text) {
  if (text.size() >= 2 && ((text[0] == '\xFE' && text[1] == '\xFF') || (text[0] == '\xFF' && text[1] == '\xFE')))
    return true;
  if (text.size() >= 2 && text[0] == '\0') return true;
  if (text.rfind("<?xml", 0) != 0) return false;
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return false;
  const size_t quote = declaration.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return false;
  std::string name(declaration.substr(quote + 1, declaration.find(declaration[quote], quote + 1) - quote - 1));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name != "utf-8" && name != "utf8";
}

// The offset of a document type declaration in the prolog (before the root element), or npos.
size_t doctypeOffset(std::string_view text) {
  size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (text.compare(at, 2, "<?") == 0) {
      at = text.find("?>", at);
      at = at == std::string_view::npos ? text.size() : at + 2;
    } else if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at);
      at = at == std::string_view::npos ? text.size() : at + 3;
    } else {
      return text.compare(at, 9, "<!DOCTYPE") == 0 ? at : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// A character reference "&#N;" or "&#xN;" at `at` to a character XML forbids.
bool forbiddenReference(std::string_view text, size_t at, unsigned long& character) {
  if (text[at] != '&' || at + 2 >= text.size() || text[at + 1] != '#') return false;
  const bool hex = text[at + 2] == 'x';
  unsigned long value = 0;
  size_t digits = 0;
  for (size_t j = at + (hex ? 3 : 2); j < text.size() && text[j] != ';' && digits < 9; ++j, ++digits) {
    const char d = text[j];
    const int v = d >= '0' && d <= '9'          ? d - '0'
                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                : -1;
    if (v < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(v);
  }
  character = value;
  return digits > 0 && !allowedInXml(value);
}

}  // namespace

std::optional<XmlTextFault> firstXmlTextFault(std::string_view text) {
  if (const size_t at = doctypeOffset(text); at != std::string_view::npos)
    return XmlTextFault{at, "trae una declaración DOCTYPE; un CFDI no la lleva y no se admite"};
  const bool utf8 = !declaresAnotherEncoding(text);
  for (size_t i = 0; i < text.size();) {
    unsigned long character = static_cast<unsigned char>(text[i]);
    if (forbiddenReference(text, i, character)) return XmlTextFault{i, forbidden(character)};
    size_t length = 1;
    if (utf8 && character >= 0x80) {
      length = utf8Sequence(text, i, character);
      if (length == 0)
        return XmlTextFault{i, format("el byte 0x%02X no forma UTF-8 válido", static_cast<unsigned char>(text[i]))};
    }
    if (!allowedInXml(character) && (utf8 || character < 0x20)) return XmlTextFault{i, forbidden(character)};
    i += length;
  }
  return std::nullopt;
}

std::string xmlTextFaultMessage(std::string_view text, const std::string& name, const XmlTextFault& fault) {
  return "El archivo \"" + name + "\" " + notValidXmlAt(text, static_cast<std::ptrdiff_t>(fault.offset), fault.what);
}

}  // namespace fe
