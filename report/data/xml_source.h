#pragma once
// Reading XML files for transformations: whole file into memory, parsed by pugixml, with errors
// that name the file and, for malformed XML, the line and column.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace fe::report {

struct XmlSource {
  std::string name;  // path or name used in messages
  std::string text;  // the bytes parsed, kept to turn node offsets into line numbers
  pugi::xml_document document;
};

// `errorKind` is the fe::Error kind for a file that cannot be read or does not parse
// (EFileError / EDOMParseError for sources; ETransformError for transformation files).
void loadXmlFile(XmlSource& source, const std::string& path, const char* readErrorKind, const char* parseErrorKind);
void loadXmlText(XmlSource& source, std::string_view text, const std::string& name, const char* parseErrorKind);

// 1-based line of a node in the text it was parsed from, 0 when unknown.
int lineOf(const XmlSource& source, pugi::xml_node node);

// Local name of an element or attribute name: the part after the prefix ("cfdi:Concepto" -> "Concepto").
inline std::string_view localName(const char* qualified) {
  std::string_view name(qualified);
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace fe::report
