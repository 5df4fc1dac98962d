#pragma once
// How the layout tab draws one component at design time: texts in their font, colour and
// alignment, broken into lines as the PDF breaks them, data texts by their field name, pictures,
// lines, rectangles and subreport frames; data components bound to a field the data lacks are
// marked.

#include "report/render/report_model.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <string>

class QPainter;
class QPaintDevice;

namespace fe::report {
class TextShaper;
}

namespace fe::studio {

struct DesignPaintOptions {
  double scale = 1;  // pixels per millimetre
  const QPaintDevice* device = nullptr;
  // Breaks texts into lines with the report library's own shaping; without it Qt breaks them.
  fe::report::TextShaper* shaper = nullptr;
  // How a subreport frame names its pipeline (the user name); without it, as stored.
  std::function<QString(const std::string&)> pipelineCaption;
  // Why a data component's binding cannot print (an unknown pipeline or field), empty when it can.
  std::function<QString(const fe::report::Component&)> bindingProblem;
};

// `rect` is the component's box in device pixels.
void paintDesignComponent(QPainter& painter, const fe::report::Component& component, const QRectF& rect,
                          const DesignPaintOptions& options);

}  // namespace fe::studio
