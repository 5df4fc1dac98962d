#pragma once
// The layout's editing operations on a report: move, resize, delete, paste, align, distribute,
// order and band height, each on components named by the selection. They know nothing of
// widgets or events; the layout canvas turns mouse and keys into them and runs them through the
// TemplateDocument, so that each is one undo step, and tests call them directly.

#include "report/render/report_model.h"
#include "studio/report_tree.h"

#include <string>
#include <vector>

namespace fe::studio {

using ComponentNames = std::vector<std::string>;

// The name prefix of new components of a kind ("ppLabel", "ppDBText"...).
const char* defaultPrefix(fe::report::ComponentKind kind);

// A new component of a kind with the size and contents it usually starts with.
fe::report::Component newComponent(fe::report::ComponentKind kind, const std::string& name);

// Moves by (dx, dy) millimetres. With `target` (an index into `bands`), components of other bands
// go to that band, keeping their place on the canvas: `bandTops` is where each band's area starts
// there, in millimetres. Each component stays inside its band and the printable width.
void moveComponents(fe::report::Report& report, const std::vector<BandSlot>& bands, const ComponentNames& names,
                    double dx, double dy, int target = -1, const std::vector<double>& bandTops = {});

// Grows (or shrinks, never below 0.5 mm) by (dw, dh) millimetres, inside band and page.
void resizeComponents(fe::report::Report& report, const std::vector<BandSlot>& bands, const ComponentNames& names,
                      double dw, double dh);

void deleteComponents(fe::report::Report& report, const std::vector<BandSlot>& bands, const ComponentNames& names);

// The band pasted copies go to: the one holding `firstSelected`, else the report's detail band,
// else the first.
int pasteTarget(fe::report::Report& report, const std::vector<BandSlot>& bands, const std::string& firstSelected);

// Adds copies of `copies` to `band` under new names, `offset` millimetres below and right of the
// originals so that they are seen; returns their names.
ComponentNames pasteComponents(fe::report::Report& report, const BandSlot& band,
                               const std::vector<fe::report::Component>& copies, double offset);

enum class AlignEdge { Left, Right, Top, Bottom, Width, Height, CenterHorizontal, CenterVertical };
// Aligns the others to the first named component; false when there is nothing to align.
bool alignComponents(fe::report::Report& report, const ComponentNames& names, AlignEdge edge);

// Equal gaps between the components, between the outermost two; false with fewer than three.
bool distributeComponents(fe::report::Report& report, const ComponentNames& names, bool horizontal);

// Components print in their band's order: to the front is last (drawn on top), to the back first.
void reorderComponents(fe::report::Report& report, const std::vector<BandSlot>& bands, const ComponentNames& names,
                       bool toFront);

// Changes a band's height by dy; a band never hides its own components.
void resizeBand(fe::report::Report& report, const BandSlot& band, double dy);

}  // namespace fe::studio
