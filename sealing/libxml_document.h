#pragma once
// A libxml2 document owned by a unique_ptr, parsed offline, and the few accessors the cadena
// original, the seal and the checks need.
#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fe::sealing {

struct XmlDocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses XML text without touching the network and without expanding external entities. Throws
// EDOMParseError naming `source` and the line of the first fault.
XmlDocPtr parseXml(std::string_view text, const std::string& source);

// The value of the element's attribute of that name in no namespace (as every CFDI attribute is),
// or nothing when the element lacks it.
std::optional<std::string> attribute(const xmlNode* element, const char* name);

// The element's namespace URI ("" for none).
std::string_view namespaceOf(const xmlNode* element);

// The first child element with this local name in the parent's own namespace (a CFDI's elements
// share the root's), or nullptr: an element of another namespace placed first is not it.
xmlNode* childElement(const xmlNode* parent, std::string_view localName);
// The same in the namespace `namespaceUri` (a complement's elements are in their own).
xmlNode* childElement(const xmlNode* parent, std::string_view localName, std::string_view namespaceUri);

// The element's local name.
std::string_view localName(const xmlNode* element);

}  // namespace fe::sealing
