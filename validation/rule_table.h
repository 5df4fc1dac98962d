#pragma once
// The tax authority's validation rules as tables: one row per published rule, with its official
// code (CFDI40160, CRP20238), our stable code, the element it applies to, the check and the
// message. The runner visits every element of the row's scope and reports each one that fails.
#include "validation/finding.h"
#include "validation/rule_context.h"

#include <span>

namespace fe::validation {

struct Rule;
// True when the element meets the rule. May leave an explanation (the values compared) in
// context.detail, which the finding appends to the message.
using RuleCheck = bool (*)(const RuleContext& context, const xmlNode* element, const Rule& rule);

struct Rule {
  const char* official;   // the code the stamping service answers with
  const char* code;       // ours, stable for programs: "rules.receptor.uso_cfdi"
  const char* scope;      // local names from cfdi:Comprobante down ("" for the root itself)
  const char* attribute;  // the attribute the finding points at; nullptr for the element
  const char* catalog;    // the catalogue table generic checks read (nullptr when none)
  RuleCheck holds;
  const char* message;  // Spanish, for the people who fix the data
};

// CFDI 4.0: root, InformacionGlobal, relations, issuer, receiver, concepts, third parties and
// taxes at both levels.
std::span<const Rule> cfdi40Rules();
// The payments complement 2.0.
std::span<const Rule> pagos20Rules();
// The payroll complement 1.2, and the fixed form of the CFDI that carries it.
std::span<const Rule> nomina12Rules();

// Runs `rules` over the document of `context`, appending a finding per element that fails.
void runRules(std::span<const Rule> rules, const RuleContext& context, Findings& findings);

}  // namespace fe::validation
