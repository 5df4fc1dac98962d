#include "stamping/xml_reader.h"

#include "common/encoding.h"
#include "common/error.h"
#include "stamping/lexical.h"
#include "stamping/stamping_error.h"

namespace fe::stamping {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

[[noreturn]] void fail(std::string_view where, const std::string& problem) {
  raise(kind::ESOAPEnvelopeError, std::string(where) + ": " + problem);
}

// Splits "p:l" into prefix and local part; raises on more than one colon or empty parts.
std::pair<std::string_view, std::string_view> splitName(std::string_view name, std::string_view where) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    if (name.empty()) fail(where, "empty name");
    return {{}, name};
  }
  std::string_view prefix = name.substr(0, colon);
  std::string_view local = name.substr(colon + 1);
  if (prefix.empty() || local.empty() || local.find(':') != std::string_view::npos) {
    fail(where, "\"" + std::string(name) + "\" is not a valid qualified name");
  }
  return {prefix, local};
}

}  // namespace

std::string describeQName(const QName& name) { return name.ns.empty() ? name.local : "{" + name.ns + "}" + name.local; }

std::optional<std::string> namespaceInScope(pugi::xml_node node, std::string_view prefix) {
  if (prefix == "xml") return std::string(kXmlNamespace);
  const std::string attributeName = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attributeName.c_str())) return std::string(a.value());
  }
  if (prefix.empty()) return std::string();
  return std::nullopt;
}

QName elementName(pugi::xml_node element, std::string_view where) {
  const auto [prefix, local] = splitName(element.name(), where);
  const auto ns = namespaceInScope(element, prefix);
  if (!ns) fail(where, "the prefix \"" + std::string(prefix) + "\" of <" + element.name() + "> is not declared");
  return {*ns, std::string(local)};
}

QName resolveQNameText(pugi::xml_node node, std::string_view text, std::string_view where) {
  const std::string_view trimmed = trimXmlSpace(text);
  if (trimmed.empty()) fail(where, "an empty qualified name");
  const auto [prefix, local] = splitName(trimmed, where);
  const auto ns = namespaceInScope(node, prefix);
  if (!ns)
    fail(where, "the prefix \"" + std::string(prefix) + "\" of \"" + std::string(trimmed) + "\" is not declared");
  return {*ns, std::string(local)};
}

std::optional<std::string> attributeValue(pugi::xml_node element, std::string_view ns, std::string_view local,
                                          std::string_view where) {
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    if (name == "xmlns" || name.substr(0, 6) == "xmlns:") continue;
    const auto [prefix, attrLocal] = splitName(name, where);
    if (attrLocal != local) continue;
    std::string attrNs;
    if (!prefix.empty()) {
      const auto bound = namespaceInScope(element, prefix);
      if (!bound)
        fail(where,
             "the prefix \"" + std::string(prefix) + "\" of the attribute " + std::string(name) + " is not declared");
      attrNs = *bound;
    }
    if (attrNs == ns) return std::string(a.value());
  }
  return std::nullopt;
}

std::string textContent(pugi::xml_node element, std::string_view where) {
  std::string text;
  for (pugi::xml_node child : element.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        text += child.value();
        break;
      case pugi::node_element:
        fail(where, std::string("expected text, found the element <") + child.name() + ">");
      default:
        break;  // comments, processing instructions
    }
  }
  if (!isValidUtf8(text)) fail(where, "the text is not valid UTF-8");
  return text;
}

std::vector<pugi::xml_node> childElements(pugi::xml_node element, std::string_view where) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node child : element.children()) {
    switch (child.type()) {
      case pugi::node_element:
        out.push_back(child);
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (!trimXmlSpace(child.value()).empty()) {
          std::string shown = std::string(trimXmlSpace(child.value()));
          if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
          fail(where, "unexpected text \"" + shown + "\" among child elements");
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace fe::stamping
