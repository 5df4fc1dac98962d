#pragma once
// The fixed series of text replacements that turns the serialised document (every element without
// prefix, one default namespace) into its published form: "cfdi:" on the base elements, the
// complements' own prefixes, and our addenda moved behind Complemento.
#include "generator/module_flags.h"

#include <string>

namespace fe::generator {

// Rewrites `text` in place, step by step, so that after a failure it holds what the steps so far
// produced. The result is single-byte Windows-1252 text.
void applyReplacementSeries(std::string& text, const ModuleFlags& flags);

}  // namespace fe::generator
