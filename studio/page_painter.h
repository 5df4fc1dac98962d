#pragma once
// Paints one laid-out page with QPainter at a given scale: the items the layout engine produced
// (already broken into lines, aligned and positioned), so that the preview shows the same page
// the PDF writer paints.

#include "report/render/page_layout.h"

class QPainter;

namespace fe::studio {

// `pixelsPerMm` maps the page's millimetres to the painter's units; the page starts at (0, 0).
void paintLaidOutPage(QPainter& painter, const fe::report::LaidOutPage& page, double pixelsPerMm);

}  // namespace fe::studio
