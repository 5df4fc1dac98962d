#pragma once
// Writes a report in our template format (the one report/render's loader reads, docs/templates.md),
// so that what the designer saves FormatEngine prints. Only what differs from the loader's
// defaults is written, which keeps saved templates short and their diffs readable.

#include "report/render/report_model.h"

#include <string>

namespace fe::studio {

std::string templateText(const fe::report::Report& report, const std::string& templatePath);

// Writes to a temporary file beside the target and renames it over the target once complete, so
// a failed save never leaves a half-written template nor spoils the previous one. The text is
// read back first: a report the loader would refuse (a data text without pipeline or field) is an
// ETemplateError naming the component's line, and nothing is written. Write errors are EFileError
// naming the path. Saved over the file the report was loaded from, the file keeps its comments and
// the form of what was not edited (template_merge.h).
void saveTemplate(const fe::report::Report& report, const std::string& path);

}  // namespace fe::studio
