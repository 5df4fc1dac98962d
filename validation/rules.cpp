#include "validation/rules.h"

#include "common/cfdi_versions.h"
#include "common/error.h"
#include "catalogs/catalog_location.h"
#include "validation/rule_table.h"

#include <string_view>

namespace fe::validation {
namespace {

// The published codes of faults the seal and arithmetic checks report under its own codes: the check is
// the one implementation, the rule table only names it.
struct OfficialName {
  const char* code;
  const char* placeEnd;
  const char* official;
};
constexpr OfficialName kOfficialNames[] = {
    {"seal.signature", "/cfdi:Comprobante/@Sello", "CFDI40102"},
    {"arithmetic.subtotal", "/cfdi:Comprobante/@SubTotal", "CFDI40108"},
    {"arithmetic.total", "/cfdi:Comprobante/@Total", "CFDI40119"},
    {"arithmetic.taxes", "/cfdi:Impuestos/@TotalImpuestosRetenidos", "CFDI40203"},
    {"arithmetic.taxes", "/cfdi:Impuestos/@TotalImpuestosTrasladados", "CFDI40205"},
    {"arithmetic.decimals", "/cfdi:Comprobante/@SubTotal", "CFDI40107"},
    {"arithmetic.decimals", "/cfdi:Comprobante/@Descuento", "CFDI40112"},
    {"arithmetic.decimals", "/cfdi:Impuestos/@TotalImpuestosRetenidos", "CFDI40202"},
    {"arithmetic.decimals", "/cfdi:Impuestos/@TotalImpuestosTrasladados", "CFDI40204"},
};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void nameOfficially(Findings& findings) {
  for (Finding& finding : findings)
    for (const auto& name : kOfficialNames)
      if (finding.official.empty() && finding.code == name.code && endsWith(finding.place, name.placeEnd))
        finding.official = name.official;
}

// The published rules are those of 4.0.
bool isCfdi40(const xmlNode* root) {
  return root && root->ns && root->ns->href &&
         cfdiVersionOfNamespace(reinterpret_cast<const char*>(root->ns->href)) == &kCfdi40;
}

}  // namespace

void checkRules(xmlDoc* document, Findings& findings, const RuleOptions& options) {
  const xmlNode* root = xmlDocGetRootElement(document);
  if (!options.run || !isCfdi40(root)) return;
  nameOfficially(findings);
  const catalogs::SatCatalogs* catalogs = options.catalogs;
  if (!catalogs) {
    try {
      catalogs = &catalogs::sharedSatCatalogs();
    } catch (const Error& e) {
      findings.push_back({"rules.catalogs", "/", e.message()});
      return;
    }
  }
  const RuleContext context(root, *catalogs);
  runRules(cfdi40Rules(), context, findings);
  runRules(pagos20Rules(), context, findings);
  runRules(nomina12Rules(), context, findings);
}

}  // namespace fe::validation
