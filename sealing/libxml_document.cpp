#include "sealing/libxml_document.h"

#include "common/error.h"
#include "common/xml_position.h"
#include "common/xml_text_check.h"

#include <libxml/parser.h>

#include <cstring>
#include <limits>

namespace fe::sealing {

XmlDocPtr parseXml(std::string_view text, const std::string& source) {
  // Refused before libxml2 sees them, in the printed document's words (common/xml_text_check.h).
  if (const auto fault = firstXmlTextFault(text)) raise(kind::EDOMParseError, xmlTextFaultMessage(text, source, *fault));
  // libxml2 wants its one-time set-up done before threads share it; it changes no handler.
  static const bool initialized = (xmlInitParser(), true);
  (void)initialized;
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    raise(kind::EDOMParseError, "El XML \"" + source + "\" es demasiado grande.");
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!context) raise(kind::EOutOfMemory, "Memoria insuficiente");
  XmlDocPtr document(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), source.c_str(),
                                       nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!document || !xmlDocGetRootElement(document.get())) {
    const xmlError* error = xmlCtxtGetLastError(context.get());
    const std::string what = error && error->message ? xmlLibrarySays("libxml2", error->message) : "está vacío";
    const TextPosition at{error && error->line > 0 ? static_cast<size_t>(error->line) : 1,
                          error && error->int2 > 0 ? static_cast<size_t>(error->int2) : 1};
    raise(kind::EDOMParseError, "El XML \"" + source + "\" " + notValidXmlAt(at, what));
  }
  return document;
}

std::optional<std::string> attribute(const xmlNode* element, const char* name) {
  // In no namespace only: a prefixed attribute of the same local name placed first (`x:Sello`)
  // belongs to someone else and must neither stand in for the real one nor hide it.
  xmlAttr* found = xmlHasNsProp(element, reinterpret_cast<const xmlChar*>(name), nullptr);
  if (!found || found->type != XML_ATTRIBUTE_NODE) return std::nullopt;
  xmlChar* value = xmlNodeListGetString(element->doc, found->children, 1);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

std::string_view localName(const xmlNode* element) { return reinterpret_cast<const char*>(element->name); }

std::string_view namespaceOf(const xmlNode* element) {
  return element->ns && element->ns->href ? reinterpret_cast<const char*>(element->ns->href) : "";
}

xmlNode* childElement(const xmlNode* parent, std::string_view name) {
  return parent ? childElement(parent, name, namespaceOf(parent)) : nullptr;
}

xmlNode* childElement(const xmlNode* parent, std::string_view name, std::string_view namespaceUri) {
  for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && localName(child) == name && namespaceOf(child) == namespaceUri) return child;
  return nullptr;
}

}  // namespace fe::sealing
