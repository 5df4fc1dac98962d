#pragma once
// Escaping text for XML, the one set of rules every writer of ours uses. What must be escaped
// depends on where the text goes: an attribute value loses its tabs and line ends to the reader's
// normalisation unless they are written as references, element text keeps them except CR.
#include <string>
#include <string_view>

namespace fe {

enum class XmlContext {
  attribute,  // & < " and tab, LF, CR as character references
  text,       // & < > and CR as a character reference
  lineText,   // as text, and LF too: element text that must not break the line it is on
};

// Appends `value` to `out`, escaped for `context`.
void appendXmlEscaped(std::string& out, std::string_view value, XmlContext context);

// `value` escaped for `context`.
std::string xmlEscaped(std::string_view value, XmlContext context);

}  // namespace fe
