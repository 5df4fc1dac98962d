#pragma once
// Writes a pugixml tree in the one form the generator's text series expects: no indentation, no
// line breaks inside the root, empty elements as <X/>, attributes in their stored order.
#include <pugixml.hpp>

#include <string>

namespace cfdi {

// Appends the element (with its whole subtree) to `out`.
void SerializeElement(pugi::xml_node element, std::string& out);

// Escapes an attribute value: & < " and the tab, CR and LF characters (as character references,
// so that a reload gives the same value back).
void AppendEscapedAttribute(std::string_view value, std::string& out);

}  // namespace cfdi
