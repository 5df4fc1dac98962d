#pragma once
// Namespace-aware reading helpers over pugixml (which itself knows nothing of namespaces).
// Every problem raises ESOAPEnvelopeError with `where` (an element path) in front.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe::stamping {

struct QName {
  std::string ns;  // empty: no namespace
  std::string local;

  bool operator==(const QName&) const = default;
};

// "{ns}local", or "local" when there is no namespace.
std::string describeQName(const QName& name);

// The namespace bound to `prefix` ("" for the default namespace) in scope at `node`; nullopt
// when the prefix is not declared (the default namespace is then "").
std::optional<std::string> namespaceInScope(pugi::xml_node node, std::string_view prefix);

// The element's expanded name.
QName elementName(pugi::xml_node element, std::string_view where);

// A prefixed name written as text (a faultcode, an xsi:type), resolved in scope at `node`.
QName resolveQNameText(pugi::xml_node node, std::string_view text, std::string_view where);

// The value of the attribute with that expanded name, or nullopt.
std::optional<std::string> attributeValue(pugi::xml_node element, std::string_view ns, std::string_view local,
                                          std::string_view where);

// The element's character data (text and CDATA joined); raises when it holds child elements.
std::string textContent(pugi::xml_node element, std::string_view where);

// The element's child elements; raises when text other than white space sits between them.
std::vector<pugi::xml_node> childElements(pugi::xml_node element, std::string_view where);

}  // namespace fe::stamping
