#pragma once
// Report templates in our own XML format (docs/templates.md): readable, diff-friendly, strict.
// Every element and attribute is checked, so a misspelt name is an error with its line instead of
// a component that silently prints nothing.
#include "report/render/report_model.h"

#include <string>
#include <string_view>

namespace fe::report {

// Loads a template file. A missing or unreadable file is an ETemplateError naming the file; a
// malformed one (XML that does not parse, an unknown element or attribute, a bad number or
// colour, an image that cannot be read) names the file and the line.
Report loadTemplate(const std::string& path);

// The same from text; `fileName` is what messages name and whose folder image files are
// relative to.
Report parseTemplate(std::string_view xml, const std::string& fileName);

}  // namespace fe::report
