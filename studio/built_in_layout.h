#pragma once
// The layout a report module holds before a template is loaded, and so the layout a new template
// starts from: a letter page with header and footer bands and a detail band that already carries
// the QR image, the original-string label and memo, the UUID and a subreport over the addenda.

#include "report/render/report_model.h"

namespace fe::studio {

// The 4.0 schema has no `UUID` in cdsXML (the stamp lies in the complements dataset), so the 4.0
// layout's UUID text reads `TimbreFiscalDigital_UUID` of "Complementos"; with the 3.3 binding a new
// 4.0 template could not be previewed at all.
fe::report::Report builtInReport(bool cfdi40);

}  // namespace fe::studio
