#include "sealing/root_attributes.h"

#include "common/error.h"
#include "common/xml_escape.h"

#include <optional>
#include <vector>

namespace fe::sealing {
namespace {

struct AttributeSpan {
  std::string_view name;
  size_t valueBegin, valueEnd;  // between the quotes
  size_t end;                   // just past the closing quote
};

struct StartTag {
  std::vector<AttributeSpan> attributes;
  size_t nameEnd;  // just past the element name: where attributes may be appended
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void malformed() {
  raise(kind::EDOMParseError, "El XML no tiene una etiqueta de inicio del elemento raíz bien formada.");
}

size_t skipPast(std::string_view xml, size_t from, std::string_view terminator) {
  size_t at = xml.find(terminator, from);
  if (at == std::string_view::npos) malformed();
  return at + terminator.size();
}

// Skips the declaration, comments, processing instructions and a doctype before the root.
size_t rootTagStart(std::string_view xml) {
  size_t at = 0;
  for (;;) {
    at = xml.find('<', at);
    if (at == std::string_view::npos || at + 1 >= xml.size()) malformed();
    std::string_view rest = xml.substr(at);
    if (rest.starts_with("<?")) at = skipPast(xml, at, "?>");
    else if (rest.starts_with("<!--")) at = skipPast(xml, at, "-->");
    else if (rest.starts_with("<!")) at = skipPast(xml, at, rest.find('[') < rest.find('>') ? "]>" : ">");
    else return at;
  }
}

StartTag scanRootTag(std::string_view xml) {
  StartTag tag;
  size_t at = rootTagStart(xml) + 1;
  while (at < xml.size() && !isBlank(xml[at]) && xml[at] != '>' && xml[at] != '/') ++at;
  tag.nameEnd = at;
  for (;;) {
    while (at < xml.size() && isBlank(xml[at])) ++at;
    if (at >= xml.size()) malformed();
    if (xml[at] == '>' || xml[at] == '/') return tag;
    size_t nameBegin = at;
    while (at < xml.size() && !isBlank(xml[at]) && xml[at] != '=') ++at;
    std::string_view name = xml.substr(nameBegin, at - nameBegin);
    while (at < xml.size() && isBlank(xml[at])) ++at;
    if (at >= xml.size() || xml[at] != '=') malformed();
    ++at;
    while (at < xml.size() && isBlank(xml[at])) ++at;
    if (at >= xml.size() || (xml[at] != '"' && xml[at] != '\'')) malformed();
    size_t close = xml.find(xml[at], at + 1);
    if (close == std::string_view::npos) malformed();
    tag.attributes.push_back({name, at + 1, close, close + 1});
    at = close + 1;
  }
}

}  // namespace

std::string setRootAttribute(std::string_view xml, std::string_view name, std::string_view value,
                             std::initializer_list<std::string_view> after) {
  const StartTag tag = scanRootTag(xml);
  const std::string text = xmlEscaped(value, XmlContext::attribute);
  std::string result(xml);
  for (const auto& attribute : tag.attributes)
    if (attribute.name == name) {
      // Kept in its own quotes; a value with that quote inside cannot occur in base64 or digits.
      return result.replace(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin, text);
    }
  size_t insertAt = tag.attributes.empty() ? tag.nameEnd : tag.attributes.back().end;
  for (std::string_view anchor : after) {
    bool found = false;
    for (const auto& attribute : tag.attributes)
      if (attribute.name == anchor) {
        insertAt = attribute.end;
        found = true;
        break;
      }
    if (found) break;
  }
  return result.insert(insertAt, " " + std::string(name) + "=\"" + text + "\"");
}

}  // namespace fe::sealing
