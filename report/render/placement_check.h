#pragma once
// Components a template places where they cannot print: beyond the printable width of the page,
// starting below the bottom of their band, or above or left of it. The layout prints such a
// component off its place without a word, so the engine reports them as warnings. A component
// that only reaches a little past its band's bottom is the template's choice (a frame's line on
// the edge), not a slip.
#include "report/render/report_model.h"

#include <string>
#include <vector>

namespace fe::report {

// One message per misplaced component, in the report's walking order, naming the template file,
// the component and by how much it lies outside.
std::vector<std::string> misplacedComponents(const Report& report);

}  // namespace fe::report
