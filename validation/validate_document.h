#pragma once
// Checks a CFDI 3.3 or 4.0 document, offline: its schema (the version's and its complements'),
// the issuer's seal, the arithmetic with the currency's decimals and, when stamped, the stamp's
// form, its SelloCFD and its SelloSAT, and for CFDI 4.0 the tax authority's published rules
// (validation/rules.h). Every fault is reported; none stops the others from being checked.
#include "validation/finding.h"
#include "validation/rules.h"

#include <string>
#include <string_view>

namespace fe::validation {

class StampCertificates;

// The findings for XML text; `source` names the document in messages. Valid when isValid().
// A stamp's SelloSAT is checked with `stampCertificates` (the shipped ones when null).
Findings validateCfdi(std::string_view xml, const std::string& source, const RuleOptions& rules = {},
                      const StampCertificates* stampCertificates = nullptr);

}  // namespace fe::validation
