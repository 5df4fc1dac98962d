#pragma once
// Walking a report the way the designer shows it: every band in print order, subreport bands
// after the band that holds the subreport, each with a caption and a locator that finds the same
// band again in another copy of the report (undo keeps whole copies, so pointers do not last).

#include "report/render/report_model.h"
#include "report/render/report_walk.h"  // forEachComponent, forEachBand

#include <QString>

#include <functional>
#include <vector>

namespace fe::studio {

struct BandSlot {
  QString caption;       // "Detalle", "Encabezado de página", "SubReport1 · Detalle"
  int depth = 0;         // 0 for the report's own bands, 1 inside a subreport, ...
  std::string pipeline;  // the pipeline its section walks: the default for new data components
  std::function<fe::report::Band*(fe::report::Report&)> locate;
};

std::vector<BandSlot> bandSlots(fe::report::Report& report);

// The shown band that holds the named component itself (not inside a subreport), or nullptr.
fe::report::Band* bandHolding(fe::report::Report& report, const std::string& componentName);

// The width components may use: the page's, less its side margins.
double printableWidth(const fe::report::Report& report);

// Keeps a component where it prints and can be selected: inside its band and the printable width,
// made smaller first where it is larger than they are. A component outside prints nothing there.
void keepInside(fe::report::Component& c, const fe::report::Band& band, double pageWidth);

// Copies of a report are made with fe::report::cloneReport (report_model.h), which gives the copy
// subreports of its own: an edit or a print handler must never reach through a copy.

// A component name not used anywhere in the report: prefix + the lowest free number.
std::string freeComponentName(fe::report::Report& report, const std::string& prefix);

// Gives every nameless component a name, since the designer selects components by name.
void nameUnnamedComponents(fe::report::Report& report);

}  // namespace fe::studio
