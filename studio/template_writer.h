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
// naming the path.
// With `form` (the text of the file the report was read from, and the writer's text of the report
// as it was read), the saved file keeps that file's comments, order and spelling of everything that
// was not edited (template_merge.h), under its own name or another. On return `form` describes the
// file just written, for the next save.
struct TemplateForm {
  std::string fileText;     // the file as it is on disk
  std::string writtenText;  // templateText() of the report as that file holds it
};
void saveTemplate(const fe::report::Report& report, const std::string& path, TemplateForm* form = nullptr);

// The form of the file at `path` that `report` was read from; empty when it cannot be read.
TemplateForm readTemplateForm(const fe::report::Report& report, const std::string& path);

}  // namespace fe::studio
