#pragma once
// Edits the attributes of the document element's start tag directly in XML text, so that sealing
// changes the seal's three attributes and not one other byte of the document.
#include <initializer_list>
#include <string>
#include <string_view>

namespace fe::sealing {

// Sets `name` to `value` (escaped) on the root element: in place when the attribute exists,
// otherwise inserted after the first attribute of `after` that the tag has, or at the tag's end.
// Throws EDOMParseError when the text has no well-formed root start tag.
std::string setRootAttribute(std::string_view xml, std::string_view name, std::string_view value,
                             std::initializer_list<std::string_view> after);

}  // namespace fe::sealing
