#pragma once
// What a CFDI's text may not hold, checked the same way by every path that reads one (the printed
// document and `validate`), so that both refuse the same files with the same words: a document
// type declaration (a CFDI never needs one, and its internal entities would make the printed text
// differ from what was checked), bytes that are not well-formed UTF-8 (an overlong form, a
// surrogate written as UTF-8, a cut sequence), and characters XML 1.0 forbids, raw or referenced
// (controls, U+FFFE, U+FFFF). A text that declares another encoding than UTF-8 is not checked
// byte by byte: its parser converts it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fe {

struct XmlTextFault {
  size_t offset;     // of the first byte at fault
  std::string what;  // in Spanish, for notValidXmlAt
};

std::optional<XmlTextFault> firstXmlTextFault(std::string_view text);

// "El archivo "NAME" no es XML válido (línea L, columna C): ..." for the fault, the one wording
// both paths use.
std::string xmlTextFaultMessage(std::string_view text, const std::string& name, const XmlTextFault& fault);

}  // namespace fe
