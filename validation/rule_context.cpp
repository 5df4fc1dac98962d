#include "validation/rule_context.h"

#include "sealing/libxml_document.h"
#include "validation/amount.h"

namespace fe::validation {
namespace {

// Whether `node` is the child element `name` of `parent` in the document's own terms: in the
// parent's namespace, or, under Complemento and ComplementoConcepto, in one of the tax
// authority's complement namespaces. An element of any other namespace placed first is a decoy.
bool isChildNamed(const xmlNode* parent, const xmlNode* node, std::string_view name) {
  if (node->type != XML_ELEMENT_NODE || sealing::localName(node) != name) return false;
  const std::string_view space = sealing::namespaceOf(node);
  if (space == sealing::namespaceOf(parent)) return true;
  const std::string_view parentName = sealing::localName(parent);
  return (parentName == "Complemento" || parentName == "ComplementoConcepto") &&
         space.rfind("http://www.sat.gob.mx/", 0) == 0;
}

}  // namespace

RuleContext::RuleContext(const xmlNode* root, const catalogs::SatCatalogs& catalogs)
    : root_(root),
      catalogs_(catalogs),
      fecha_(text(root, "Fecha").value_or("")),
      tipo_(text(root, "TipoDeComprobante").value_or("")),
      decimals_(decimalsOf(text(root, "Moneda").value_or("MXN"))) {}

int RuleContext::decimalsOf(std::string_view moneda) const {
  if (auto entry = row(catalogs::table::kMoneda, moneda)) {
    const std::string_view digits = (*entry)["decimales"];
    if (digits.size() == 1 && digits[0] >= '0' && digits[0] <= '6') return digits[0] - '0';
  }
  return currencyDecimals(moneda);
}

std::optional<std::string> RuleContext::text(const xmlNode* element, const char* name) {
  return element ? sealing::attribute(element, name) : std::nullopt;
}

std::optional<int64_t> RuleContext::micros(const xmlNode* element, const char* name) {
  auto value = text(element, name);
  auto amount = value ? parseAmount(*value) : std::nullopt;
  return amount ? std::optional<int64_t>(amount->micros) : std::nullopt;
}

int RuleContext::decimalsOfAttribute(const xmlNode* element, const char* name) {
  auto value = text(element, name);
  auto amount = value ? parseAmount(*value) : std::nullopt;
  return amount ? amount->decimals : 0;
}

const xmlNode* RuleContext::child(const xmlNode* parent, std::string_view path) {
  while (parent && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const xmlNode* found = nullptr;
    for (const xmlNode* node = parent->children; node && !found; node = node->next)
      if (isChildNamed(parent, node, name)) found = node;
    parent = found;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parent;
}

std::vector<const xmlNode*> RuleContext::children(const xmlNode* parent, std::string_view path) {
  std::vector<const xmlNode*> found;
  if (!parent) return found;
  if (path.empty()) return {parent};
  const size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const xmlNode* node = parent->children; node; node = node->next) {
    if (!isChildNamed(parent, node, name)) continue;
    if (rest.empty()) {
      found.push_back(node);
    } else {
      auto deeper = children(node, rest);
      found.insert(found.end(), deeper.begin(), deeper.end());
    }
  }
  return found;
}

bool RuleContext::known(const char* table, std::string_view value) const { return row(table, value).has_value(); }

std::optional<catalogs::CatalogRow> RuleContext::row(const char* table, std::string_view value) const {
  return catalogs_.row(table, value, fecha_);
}

}  // namespace fe::validation
