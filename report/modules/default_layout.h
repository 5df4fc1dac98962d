#pragma once
// The report module's report before any template is loaded: its default settings and the
// built-in layout a new template starts from (QR image, original-string label and memo, the
// stamp's UUID and a subreport over the addenda).
#include "report/render/report_model.h"

namespace fe::report {

Report defaultReport33();

}  // namespace fe::report
