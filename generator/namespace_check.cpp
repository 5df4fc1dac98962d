#include "generator/namespace_check.h"

#include "common/error.h"
#include "generator/generator_module.h"

#include <string>
#include <string_view>
#include <vector>

namespace fe::generator {
namespace {

std::string_view prefixOf(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

[[noreturn]] void raiseUndeclared(std::string_view name, std::string_view prefix) {
  raise(kind::Exception, format(kMsgUndeclaredPrefix, std::string(name).c_str(), std::string(prefix).c_str()));
}

bool bound(const std::vector<std::string_view>& declared, std::string_view prefix) {
  if (prefix.empty() || prefix == "xml" || prefix == "xmlns") return true;
  for (auto it = declared.rbegin(); it != declared.rend(); ++it)
    if (*it == prefix) return true;
  return false;
}

void check(pugi::xml_node element, std::vector<std::string_view>& declared) {
  const size_t scope = declared.size();
  for (pugi::xml_attribute a : element.attributes()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns:")) declared.push_back(name.substr(6));
  }
  if (const std::string_view name = element.name(); !bound(declared, prefixOf(name)))
    raiseUndeclared(name, prefixOf(name));
  for (pugi::xml_attribute a : element.attributes())
    if (const std::string_view name = a.name(); !bound(declared, prefixOf(name))) raiseUndeclared(name, prefixOf(name));
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) check(child, declared);
  declared.resize(scope);
}

}  // namespace

void requireDeclaredPrefixes(pugi::xml_node root) {
  if (!root) return;
  std::vector<std::string_view> declared;
  check(root, declared);
}

}  // namespace fe::generator
