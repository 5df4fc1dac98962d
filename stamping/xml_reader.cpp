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
    if (name.empty()) fail(where, "nombre vacío");
    return {{}, name};
  }
  std::string_view prefix = name.substr(0, colon);
  std::string_view local = name.substr(colon + 1);
  if (prefix.empty() || local.empty() || local.find(':') != std::string_view::npos) {
    fail(where, "\"" + std::string(name) + "\" no es un nombre calificado válido");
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
  if (!ns) fail(where, "el prefijo \"" + std::string(prefix) + "\" de <" + element.name() + "> no está declarado");
  return {*ns, std::string(local)};
}

QName resolveQNameText(pugi::xml_node node, std::string_view text, std::string_view where) {
  const std::string_view trimmed = trimXmlSpace(text);
  if (trimmed.empty()) fail(where, "un nombre calificado vacío");
  const auto [prefix, local] = splitName(trimmed, where);
  const auto ns = namespaceInScope(node, prefix);
  if (!ns)
    fail(where, "el prefijo \"" + std::string(prefix) + "\" de \"" + std::string(trimmed) + "\" no está declarado");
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
             "el prefijo \"" + std::string(prefix) + "\" del atributo " + std::string(name) + " no está declarado");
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
        fail(where, std::string("se esperaba texto; se encontró el elemento <") + child.name() + ">");
      default:
        break;  // comments, processing instructions
    }
  }
  if (!isValidUtf8(text)) fail(where, "el texto no es UTF-8 válido");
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
          fail(where, "texto inesperado \"" + shown + "\" entre elementos hijos");
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace fe::stamping
