#pragma once
// The report module's report before any template is loaded: its default settings and the
// built-in layout a new template starts from (QR image, original-string label and memo, the
// stamp's UUID and a subreport over the addenda).
#include "report/render/report_model.h"

namespace fe::report {

Report defaultReport33();
// The same for the 4.0 schema, whose cdsXML has no UUID: the UUID text reads the stamp in the
// complements dataset.
Report defaultReport40();

}  // namespace fe::report
