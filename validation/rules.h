#pragma once
// The tax authority's published rules (CFDI 4.0 and the payments complement 2.0) over a parsed
// document, with the catalogues in force on its Fecha. A CFDI 3.3 gets none of them: it can no
// longer be stamped, and its matrix differs.
#include "catalogs/sat_catalogs.h"
#include "validation/finding.h"

#include <libxml/tree.h>

namespace fe::validation {

struct RuleOptions {
  bool run = true;                                  // `validate --rules none` turns them off
  const catalogs::SatCatalogs* catalogs = nullptr;  // nullptr: the process's shared catalogues
};

// Appends a finding per broken rule. Findings that the other checks already made for the same
// fault (Sello, SubTotal, tax totals, Total, decimals) receive the official code instead of a second
// finding. A catalogue database that cannot be read is one finding, "rules.catalogs".
void checkRules(xmlDoc* document, Findings& findings, const RuleOptions& options);

}  // namespace fe::validation
