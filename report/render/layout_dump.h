#pragma once
// A readable, diff-friendly text of laid-out pages: one line per drawn item with its position and
// size (0.01 mm), font and text. Golden tests compare it with stored references.
#include "report/render/page_layout.h"

#include <string>

namespace fe::report {

std::string dumpLayout(const LaidOutReport& report);

}  // namespace fe::report
