#include "validation/rule_table.h"

#include "validation/checks.h"

#include <map>

namespace fe::validation {

void runRules(std::span<const Rule> rules, const RuleContext& context, Findings& findings) {
  // Rules come grouped by scope; each scope's elements are found once.
  std::map<std::string_view, std::vector<const xmlNode*>> elementsOf;
  for (const Rule& rule : rules) {
    auto [at, added] = elementsOf.try_emplace(rule.scope);
    if (added) at->second = RuleContext::children(context.root(), rule.scope);
    for (const xmlNode* element : at->second) {
      context.detail.clear();
      if (rule.holds(context, element, rule)) continue;
      std::string message = rule.message;
      if (!context.detail.empty()) message += " " + context.detail;
      findings.push_back({rule.code, placeOf(element, rule.attribute), std::move(message), rule.official});
    }
  }
}

}  // namespace fe::validation
