/*
 * Wraps the layout canvas in a scroll area whose viewport margins leave a 20-pixel strip on the
 * top and left for two Ruler widgets. The rulers are children of the scroll area, so resizeEvent
 * places them along the viewport's edges. They repaint on scrolling and on the canvas's resizes
 * and paints, which an event filter catches. Each ruler reads the canvas's zoom and band
 * rectangles. The fit zooms divide the room in the viewport by the page's size in millimetres.
 */
#include "studio/canvas_view.h"

#include "studio/layout_canvas.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace fe::studio {

namespace {

// 96 pixels per inch divided by 25.4 mm per inch gives about 3.78 px per mm.
constexpr double kPixelsPerMm = 96.0 / 25.4;  // at zoom 1

// Tick marks from `origin` (px) for `lengthMm` millimetres, every millimetre when there is room,
// numbered every ten.
void drawScale(QPainter& p, Qt::Orientation o, double origin, double lengthMm, double pxPerMm, int thickness) {
  // At zoom 1 (3.78 px/mm) there is a tick every millimetre; at zoom 0.5 (1.89) every fifth; below
  // 1 px/mm every tenth.
  const int every = pxPerMm >= 3 ? 1 : pxPerMm >= 1 ? 5 : 10;
  for (int mm = 0; mm <= static_cast<int>(lengthMm); mm += every) {
    const double at = origin + mm * pxPerMm;
    // With a 20-pixel ruler, ticks are 10 px long at each centimetre, 6 px at each 5 mm and 4 px
    // elsewhere.
    const int tick = mm % 10 == 0 ? thickness / 2 : mm % 5 == 0 ? thickness / 3 : thickness / 5;
    if (o == Qt::Horizontal) p.drawLine(QPointF(at, thickness - tick), QPointF(at, thickness));
    else p.drawLine(QPointF(thickness - tick, at), QPointF(thickness, at));
    if (mm % 10 == 0 && mm > 0) {
      const QString label = QString::number(mm / 10);  // centimetres, as rulers show them
      if (o == Qt::Horizontal) p.drawText(QPointF(at + 2, thickness / 2.0), label);
      else p.drawText(QPointF(2, at - 2), label);
    }
  }
}

}  // namespace

class CanvasView::Ruler : public QWidget {
 public:
  Ruler(Qt::Orientation o, LayoutCanvas& canvas, QWidget* parent) : QWidget(parent), orientation_(o), canvas_(canvas) {
    setObjectName(o == Qt::Horizontal ? "TopRuler" : "LeftRuler");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 236, 236));
    p.setPen(QColor(90, 90, 90));
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    const double pxPerMm = kPixelsPerMm * canvas_.zoom();
    // Where the canvas sits under this ruler.
    const QPoint offset = canvas_.mapTo(parentWidget(), QPoint(0, 0)) - pos();
    const auto& bands = canvas_.bandSlotList();
    if (bands.empty()) return;
    if (orientation_ == Qt::Horizontal) {
      // Band 0 gives the page's left edge and width. Rectangles are in canvas pixels, so dividing
      // by pxPerMm gives millimetres.
      const QRectF page = canvas_.bandRect(0);
      drawScale(p, orientation_, offset.x() + page.left(), page.width() / pxPerMm, pxPerMm, height());
      return;
    }
    for (size_t i = 0; i < bands.size(); ++i) {
      const QRectF band = canvas_.bandRect(static_cast<int>(i));
      p.save();
      // Clipping to each band keeps its ticks and numbers out of the next band; each band's scale
      // restarts at 0.
      p.setClipRect(QRectF(0, offset.y() + band.top(), width(), band.height() + 1));
      drawScale(p, orientation_, offset.y() + band.top(), band.height() / pxPerMm, pxPerMm, width());
      p.restore();
    }
  }

 private:
  Qt::Orientation orientation_;
  LayoutCanvas& canvas_;
};

CanvasView::CanvasView(LayoutCanvas& canvas, QWidget* parent) : QScrollArea(parent), canvas_(canvas) {
  setObjectName("CanvasView");
  setViewportMargins(kRulerSize, kRulerSize, 0, 0);
  setWidget(&canvas_);
  setBackgroundRole(QPalette::Dark);
  top_ = new Ruler(Qt::Horizontal, canvas_, this);
  left_ = new Ruler(Qt::Vertical, canvas_, this);
  // The canvas repaints after every change of the report or the zoom; the rulers follow.
  canvas_.installEventFilter(this);
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &canvas_ && (event->type() == QEvent::Resize || event->type() == QEvent::Paint)) {
    top_->update();
    left_->update();
  }
  return QScrollArea::eventFilter(watched, event);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  const QRect area = viewport()->geometry();
  // Each ruler sits in its margin strip, just above or left of the viewport, matching the
  // viewport's width or height.
  top_->setGeometry(area.left(), area.top() - kRulerSize, area.width(), kRulerSize);
  left_->setGeometry(area.left() - kRulerSize, area.top(), kRulerSize, area.height());
}

void CanvasView::scrollContentsBy(int dx, int dy) {
  // The rulers redraw on every scroll, because their offset comes from where the canvas currently
  // is.
  QScrollArea::scrollContentsBy(dx, dy);
  top_->update();
  left_->update();
}

double CanvasView::fitWidthZoom() const {
  const QRectF page = canvas_.bandRect(0);
  // Converts the page width back to millimetres, so the result does not depend on the current
  // zoom.
  const double pageMm = page.width() / (kPixelsPerMm * canvas_.zoom());
  // For example, an 800-px viewport with a 20-px inset and a 15-px scroll bar leaves 745; a 216 mm
  // page then gives 745 / (216 × 3.78) ≈ 0.91.
  const double room = viewport()->width() - 2 * page.left() - verticalScrollBar()->sizeHint().width();
  return std::clamp(room / (pageMm * kPixelsPerMm), 0.25, 4.0);
}

double CanvasView::fitPageZoom() const {
  // Captions and gutters keep their pixel size at every zoom; only the bands scale.
  const auto& bands = canvas_.bandSlotList();
  double bandsMm = 0;
  for (size_t i = 0; i < bands.size(); ++i)
    bandsMm += canvas_.bandRect(static_cast<int>(i)).height() / (kPixelsPerMm * canvas_.zoom());
  // The part that does not scale: the canvas height minus all bands drawn at the current zoom.
  const double fixedPx = canvas_.height() - bandsMm * kPixelsPerMm * canvas_.zoom();
  const double room = viewport()->height() - fixedPx;
  // With no band height, the height sets no limit and the width fit decides.
  const double byHeight = bandsMm > 0 ? room / (bandsMm * kPixelsPerMm) : 4.0;
  return std::clamp(std::min(fitWidthZoom(), byHeight), 0.25, 4.0);
}

}  // namespace fe::studio
