#pragma once
// Checks a CFDI 3.3 or 4.0 document, offline: its schema (the version's and its complements'),
// the issuer's seal, the arithmetic with the currency's decimals and, when stamped, the stamp's
// form and its SelloCFD. Every fault is reported; none stops the others from being checked.
#include "validation/finding.h"

#include <string>
#include <string_view>

namespace fe::validation {

// The findings for XML text; `source` names the document in messages. Empty means valid.
Findings validateCfdi(std::string_view xml, const std::string& source);

}  // namespace fe::validation
