#pragma once
// How the layout tab draws one component at design time: texts in their font, colour and
// alignment, data texts by their field name, pictures, lines, rectangles and subreport frames.

#include "report/render/report_model.h"

#include <QRectF>

class QPainter;
class QPaintDevice;

namespace fe::studio {

// `rect` is the component's box in device pixels; `scale` is pixels per millimetre.
void paintDesignComponent(QPainter& painter, const fe::report::Component& component, const QRectF& rect, double scale,
                          const QPaintDevice* device);

}  // namespace fe::studio
