#pragma once
// Checks a CFDI 3.3 or 4.0 document, offline: its schema (the version's and its complements'),
// the issuer's seal, the arithmetic with the currency's decimals and, when stamped, the stamp's
// form and its SelloCFD, and for CFDI 4.0 the tax authority's published rules (validation/rules.h).
// Every fault is reported; none stops the others from being checked.
#include "validation/finding.h"
#include "validation/rules.h"

#include <string>
#include <string_view>

namespace fe::validation {

// The findings for XML text; `source` names the document in messages. Empty means valid.
Findings validateCfdi(std::string_view xml, const std::string& source, const RuleOptions& rules = {});

}  // namespace fe::validation
