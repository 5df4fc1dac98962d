#include "studio/layout_canvas.h"

#include "studio/design_component_painter.h"
#include "studio/template_document.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace fe::studio {

using namespace fe::report;

namespace {

constexpr double kCaptionHeight = 18;  // px, the strip naming each band
constexpr double kGutter = 12;         // px around the page
constexpr double kHandle = 6;          // px, the resize handle at a component's corner
constexpr int kNudgeMergeId = 1;       // arrow-key nudges of one selection merge into one undo step

const char* defaultPrefix(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label: return "ppLabel";
    case ComponentKind::Memo: return "ppMemo";
    case ComponentKind::DBText: return "ppDBText";
    case ComponentKind::DBMemo: return "ppDBMemo";
    case ComponentKind::Image: return "ppImage";
    case ComponentKind::Line: return "ppLine";
    case ComponentKind::Rectangle: return "ppShape";
    case ComponentKind::SystemVariable: return "ppSystemVariable";
    case ComponentKind::DBCalc: return "ppDBCalc";
    case ComponentKind::SubReport: return "ppSubReport";
  }
  return "ppComponent";
}

// A new component of a kind with the size and contents it usually starts with.
Component newComponent(ComponentKind kind, const std::string& name) {
  Component c;
  c.kind = kind;
  c.name = c.userName = name;
  c.width = 30;
  c.height = 5;
  switch (kind) {
    case ComponentKind::Label: c.text = name; break;
    case ComponentKind::Memo: c.text = name, c.height = 15, c.stretch = true; break;
    case ComponentKind::DBMemo: c.height = 15, c.stretch = true; break;
    case ComponentKind::DBCalc: c.align = Align::Right; break;
    case ComponentKind::Image: c.width = c.height = 25; break;
    case ComponentKind::Line: c.width = 50, c.height = 1; break;
    case ComponentKind::Rectangle: c.width = 50, c.height = 20; break;
    case ComponentKind::SubReport:
      c.width = 100, c.height = 10, c.stretch = true;
      c.subReport = std::make_shared<SubReport>();
      c.subReport->section.detail.height = 6;
      break;
    default: break;
  }
  return c;
}

Band* bandOf(Report& report, const std::vector<BandSlot>& bandList, const std::string& name, Component** found) {
  for (const auto& slot : bandList) {
    Band* band = slot.locate(report);
    if (!band) continue;
    for (auto& c : band->components)
      if (c.name == name) {
        *found = &c;
        return band;
      }
  }
  return nullptr;
}

}  // namespace

LayoutCanvas::LayoutCanvas(TemplateDocument& document, QWidget* parent) : QWidget(parent), document_(document) {
  setObjectName("LayoutCanvas");
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setMouseTracking(true);
  connect(&document_, &TemplateDocument::changed, this, &LayoutCanvas::refresh);
  refresh();
}

double LayoutCanvas::scale() const { return 96.0 / 25.4 * zoom_; }

double LayoutCanvas::snap(double mm) const {
  if (!snap_ || gridStep_ <= 0) return mm;
  return std::round(mm / gridStep_) * gridStep_;
}

void LayoutCanvas::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  refresh();
}

void LayoutCanvas::setGridStep(double millimetres) {
  gridStep_ = std::max(0.5, millimetres);
  update();
}

void LayoutCanvas::setSelection(const QStringList& componentNames) {
  selection_ = componentNames;
  update();
  emit selectionChanged();
}

void LayoutCanvas::refresh() {
  Report& report = document_.report();
  slots_ = bandSlots(report);
  slotTops_.clear();
  double top = kGutter;
  for (const auto& slot : slots_) {
    slotTops_.push_back(top);
    top += kCaptionHeight + slot.locate(report)->height * scale();
  }
  // A selected component that an undo removed is no longer selected.
  QStringList kept;
  for (const QString& name : selection_)
    if (report.findComponent(name.toStdString())) kept << name;
  const bool selectionLost = kept.size() != selection_.size();
  selection_ = kept;
  const double pageWidth = report.page.width - report.page.marginLeft - report.page.marginRight;
  setMinimumSize(static_cast<int>(pageWidth * scale() + 2 * kGutter), static_cast<int>(top + kGutter));
  resize(minimumSize());
  update();
  if (selectionLost) emit selectionChanged();
}

QRectF LayoutCanvas::bandRect(int slotIndex) const {
  Report& report = document_.report();
  const double width = (report.page.width - report.page.marginLeft - report.page.marginRight) * scale();
  const Band* band = slots_[static_cast<size_t>(slotIndex)].locate(report);
  return QRectF(kGutter, slotTops_[static_cast<size_t>(slotIndex)] + kCaptionHeight, width, band->height * scale());
}

std::optional<QRectF> LayoutCanvas::componentRect(const QString& componentName) const {
  Report& report = document_.report();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Band* band = slots_[i].locate(report);
    for (const auto& c : band->components)
      if (c.name == componentName.toStdString()) {
        const QRectF area = bandRect(static_cast<int>(i));
        return QRectF(area.left() + c.x * scale(), area.top() + c.y * scale(), std::max(c.width * scale(), 2.0),
                      std::max(c.height * scale(), 2.0));
      }
  }
  return std::nullopt;
}

int LayoutCanvas::slotAt(QPointF point) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    QRectF area = bandRect(static_cast<int>(i));
    area.setTop(area.top() - kCaptionHeight);
    if (area.contains(point)) return static_cast<int>(i);
  }
  return -1;
}

QString LayoutCanvas::componentAt(QPointF point) const {
  Report& report = document_.report();
  // Last drawn is on top, so search backwards.
  for (size_t i = slots_.size(); i-- > 0;) {
    const Band* band = slots_[i].locate(report);
    for (auto it = band->components.rbegin(); it != band->components.rend(); ++it) {
      const auto rect = componentRect(QString::fromStdString(it->name));
      if (rect && rect->adjusted(-2, -2, 2, 2).contains(point)) return QString::fromStdString(it->name);
    }
  }
  return {};
}

void LayoutCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  Report& report = document_.report();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const QRectF area = bandRect(static_cast<int>(i));
    const QRectF caption(area.left(), area.top() - kCaptionHeight, area.width(), kCaptionHeight);
    p.fillRect(caption, QColor(210, 214, 222));
    p.setPen(QColor(40, 40, 40));
    QFont captionFont = font();
    captionFont.setPointSizeF(8);
    p.setFont(captionFont);
    p.drawText(caption.adjusted(6 + 12 * slots_[i].depth, 0, 0, 0), Qt::AlignVCenter, slots_[i].caption);
    p.fillRect(area, Qt::white);
    // Grid dots every grid step, at most one per 6 pixels so that zooming out stays readable.
    const double step = gridStep_ * scale();
    if (step >= 6) {
      p.setPen(QColor(200, 200, 200));
      for (double y = area.top(); y < area.bottom(); y += step)
        for (double x = area.left(); x < area.right(); x += step) p.drawPoint(QPointF(x, y));
    }
    const Band* band = slots_[i].locate(report);
    for (const auto& c : band->components) {
      QRectF r(area.left() + c.x * scale(), area.top() + c.y * scale(), std::max(c.width * scale(), 2.0),
               std::max(c.height * scale(), 2.0));
      const bool selected = selection_.contains(QString::fromStdString(c.name));
      if (selected && dragMode_ == DragMode::Move) r.translate(dragDelta_ * scale());
      if (selected && dragMode_ == DragMode::Resize)
        r.setSize(QSizeF(std::max(2.0, r.width() + dragDelta_.x() * scale()),
                         std::max(2.0, r.height() + dragDelta_.y() * scale())));
      paintDesignComponent(p, c, r, scale(), this);
      if (selected) {
        p.setPen(QPen(QColor(0, 90, 220), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        p.fillRect(QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle), QColor(0, 90, 220));
      }
    }
    if (dragMode_ == DragMode::BandHeight && dragSlot_ == static_cast<int>(i)) {
      p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
      const double y = area.bottom() + dragDelta_.y() * scale();
      p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    p.setPen(QColor(120, 120, 120));
    p.drawLine(area.bottomLeft(), area.bottomRight());
  }
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const QPointF point = event->position();
  if (event->button() != Qt::LeftButton) return;
  if (pendingKind_) {
    const QString name = placeComponent(*pendingKind_, point.toPoint());
    pendingKind_.reset();
    unsetCursor();
    if (!name.isEmpty()) setSelection({name});
    return;
  }
  dragStart_ = point;
  dragDelta_ = {};
  // The band's bottom edge, just below its area, changes the band height.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const QRectF area = bandRect(static_cast<int>(i));
    if (std::abs(point.y() - area.bottom()) <= 3 && point.x() >= area.left() && point.x() <= area.right()) {
      dragMode_ = DragMode::BandHeight;
      dragSlot_ = static_cast<int>(i);
      return;
    }
  }
  for (const QString& name : selection_) {
    const auto r = componentRect(name);
    if (r && QRectF(r->right() - kHandle, r->bottom() - kHandle, kHandle * 2, kHandle * 2).contains(point)) {
      dragMode_ = DragMode::Resize;
      return;
    }
  }
  const QString hit = componentAt(point);
  const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (hit.isEmpty()) {
    if (!adding) setSelection({});
    return;
  }
  if (adding) {
    QStringList names = selection_;
    if (names.contains(hit)) names.removeAll(hit);
    else names << hit;
    setSelection(names);
    return;
  }
  if (!selection_.contains(hit)) setSelection({hit});
  dragMode_ = DragMode::Move;
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  if (dragMode_ == DragMode::None) {
    bool onEdge = false;
    for (size_t i = 0; i < slots_.size() && !onEdge; ++i) {
      const QRectF area = bandRect(static_cast<int>(i));
      onEdge = std::abs(point.y() - area.bottom()) <= 3 && point.x() >= area.left() && point.x() <= area.right();
    }
    if (!pendingKind_) setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  dragDelta_ = snappedDelta(point);
  update();
}

QPointF LayoutCanvas::snappedDelta(QPointF point) const {
  const QPointF raw = (point - dragStart_) / scale();
  // Moves and resizes put the first selected component's edge on the grid; the others keep
  // their distance to it. Band heights snap the same way.
  double x = 0, y = 0;
  if (dragMode_ == DragMode::BandHeight) {
    const Band* band = slots_[static_cast<size_t>(dragSlot_)].locate(document_.report());
    return QPointF(0, snap(band->height + raw.y()) - band->height);
  }
  if (!selection_.isEmpty())
    if (const Component* anchor = document_.report().findComponent(selection_.first().toStdString())) {
      x = dragMode_ == DragMode::Move ? anchor->x : anchor->width;
      y = dragMode_ == DragMode::Move ? anchor->y : anchor->height;
    }
  return QPointF(snap(x + raw.x()) - x, snap(y + raw.y()) - y);
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (dragMode_ == DragMode::None) return;
  applyDrag(event->position());
}

void LayoutCanvas::applyDrag(QPointF point) {
  const QPointF delta = snappedDelta(point);
  const double dx = delta.x(), dy = delta.y();
  const DragMode mode = dragMode_;
  dragMode_ = DragMode::None;
  dragDelta_ = {};
  if (dx == 0 && dy == 0) {
    update();
    return;
  }
  if (mode == DragMode::Move) nudgeSelection(dx, dy, 0, 0);
  else if (mode == DragMode::Resize) nudgeSelection(0, 0, dx, dy);
  else if (mode == DragMode::BandHeight) {
    const BandSlot slot = slots_[static_cast<size_t>(dragSlot_)];
    document_.edit("Alto de banda", [&slot, dy](Report& r) {
      Band* band = slot.locate(r);
      band->height = std::max(0.0, band->height + dy);
    });
  }
  update();
}

void LayoutCanvas::nudgeSelection(double dx, double dy, double dw, double dh) {
  if (selection_.isEmpty()) return;
  const QStringList names = selection_;
  const auto bandList = slots_;
  document_.edit(dw == 0 && dh == 0 ? "Mover" : "Cambiar tamaño", [&](Report& r) {
    for (const QString& name : names) {
      Component* c = nullptr;
      if (!bandOf(r, bandList, name.toStdString(), &c)) continue;
      c->x = std::max(0.0, c->x + dx);
      c->y = std::max(0.0, c->y + dy);
      c->width = std::max(0.5, c->width + dw);
      c->height = std::max(0.5, c->height + dh);
    }
  });
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event) {
  const double step = snap_ ? gridStep_ : 0.5;
  double dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: deleteSelection(); return;
    default: QWidget::keyPressEvent(event); return;
  }
  if (selection_.isEmpty()) return;
  const QStringList names = selection_;
  const auto bandList = slots_;
  const bool resize = event->modifiers() & Qt::ShiftModifier;
  // One undo step per run of key presses on the same selection.
  document_.edit(resize ? "Cambiar tamaño" : "Mover", [&](Report& r) {
    for (const QString& name : names) {
      Component* c = nullptr;
      if (!bandOf(r, bandList, name.toStdString(), &c)) continue;
      if (resize) c->width = std::max(0.5, c->width + dx), c->height = std::max(0.5, c->height + dy);
      else c->x = std::max(0.0, c->x + dx), c->y = std::max(0.0, c->y + dy);
    }
  }, kNudgeMergeId + (resize ? 1 : 0));
}

void LayoutCanvas::deleteSelection() {
  if (selection_.isEmpty()) return;
  const QStringList names = selection_;
  const auto bandList = slots_;
  document_.edit("Eliminar", [&](Report& r) {
    for (const auto& slot : bandList) {
      Band* band = slot.locate(r);
      if (!band) continue;
      std::erase_if(band->components,
                    [&names](const Component& c) { return names.contains(QString::fromStdString(c.name)); });
    }
  });
  setSelection({});
}

void LayoutCanvas::copySelection() {
  clipboard_.clear();
  Report& report = document_.report();
  for (const QString& name : selection_)
    if (Component* c = report.findComponent(name.toStdString())) clipboard_.push_back(*c);
}

void LayoutCanvas::paste() {
  if (clipboard_.empty() || slots_.empty()) return;
  // Pasted copies land in the band of the first selected component, or the detail band, a little
  // below and right of the originals so that they are seen.
  int target = -1;
  Report& report = document_.report();
  if (!selection_.isEmpty()) {
    Component* c = nullptr;
    if (Band* band = bandOf(report, slots_, selection_.first().toStdString(), &c))
      for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].locate(report) == band) target = static_cast<int>(i);
  }
  if (target < 0)
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].depth == 0 && slots_[i].caption == "Detalle") target = static_cast<int>(i);
  if (target < 0) target = 0;
  const BandSlot slot = slots_[static_cast<size_t>(target)];
  QStringList pasted;
  const auto copies = clipboard_;
  const double offset = std::max(gridStep_, 2.0);
  document_.edit("Pegar", [&](Report& r) {
    for (Component c : copies) {
      c.name = freeComponentName(r, defaultPrefix(c.kind));
      c.userName = c.name;
      c.x += offset;
      c.y += offset;
      if (c.subReport) {
        Report holder;
        holder.body.detail.components.push_back(c);
        c = cloneReport(holder).body.detail.components.front();
      }
      slot.locate(r)->components.push_back(c);
      pasted << QString::fromStdString(c.name);
    }
  });
  setSelection(pasted);
}

void LayoutCanvas::alignSelection(AlignEdge edge) {
  if (selection_.size() < 2) return;
  Report& report = document_.report();
  Component* anchor = report.findComponent(selection_.first().toStdString());
  if (!anchor) return;
  const Component reference = *anchor;
  const QStringList names = selection_.mid(1);
  document_.edit("Alinear", [&](Report& r) {
    for (const QString& name : names) {
      Component* c = r.findComponent(name.toStdString());
      if (!c) continue;
      switch (edge) {
        case AlignEdge::Left: c->x = reference.x; break;
        case AlignEdge::Right: c->x = reference.x + reference.width - c->width; break;
        case AlignEdge::Top: c->y = reference.y; break;
        case AlignEdge::Bottom: c->y = reference.y + reference.height - c->height; break;
        case AlignEdge::Width: c->width = reference.width; break;
        case AlignEdge::Height: c->height = reference.height; break;
      }
      c->x = std::max(0.0, c->x);
      c->y = std::max(0.0, c->y);
    }
  });
}

QString LayoutCanvas::placeComponent(ComponentKind kind, QPoint point) {
  const int slotIndex = slotAt(point);
  if (slotIndex < 0) return {};
  const QRectF area = bandRect(slotIndex);
  const BandSlot slot = slots_[static_cast<size_t>(slotIndex)];
  std::string name;
  const double x = snap(std::max(0.0, (point.x() - area.left()) / scale()));
  const double y = snap(std::max(0.0, (point.y() - area.top()) / scale()));
  document_.edit("Agregar componente", [&](Report& r) {
    name = freeComponentName(r, defaultPrefix(kind));
    Component c = newComponent(kind, name);
    c.x = x;
    c.y = y;
    // Data components and subreports start on the band's own pipeline, which a template needs.
    if (kind == ComponentKind::SubReport) c.subReport->section.pipeline = slot.pipeline;
    if (kind == ComponentKind::DBText || kind == ComponentKind::DBMemo || kind == ComponentKind::DBCalc)
      c.pipeline = slot.pipeline;
    slot.locate(r)->components.push_back(std::move(c));
  });
  return QString::fromStdString(name);
}

bool LayoutCanvas::dropField(const QString& pipeline, const QString& field, QPoint point) {
  const int slotIndex = slotAt(point);
  if (slotIndex < 0) return false;
  const QRectF area = bandRect(slotIndex);
  const BandSlot slot = slots_[static_cast<size_t>(slotIndex)];
  const double x = snap(std::max(0.0, (point.x() - area.left()) / scale()));
  const double y = snap(std::max(0.0, (point.y() - area.top()) / scale()));
  std::string name;
  document_.edit("Agregar campo " + field, [&](Report& r) {
    name = freeComponentName(r, "ppDBText");
    Component c = newComponent(ComponentKind::DBText, name);
    c.pipeline = pipeline.toStdString();
    c.field = field.toStdString();
    c.x = x;
    c.y = y;
    c.width = 40;
    slot.locate(r)->components.push_back(std::move(c));
  });
  setSelection({QString::fromStdString(name)});
  return true;
}

void LayoutCanvas::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kFieldMimeType)) event->acceptProposedAction();
}

void LayoutCanvas::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kFieldMimeType) && slotAt(event->position()) >= 0) event->acceptProposedAction();
  else event->ignore();
}

void LayoutCanvas::dropEvent(QDropEvent* event) {
  const QStringList parts = QString::fromUtf8(event->mimeData()->data(kFieldMimeType)).split('\n');
  if (parts.size() != 2) return;
  if (dropField(parts[0], parts[1], event->position().toPoint())) event->acceptProposedAction();
}

}  // namespace fe::studio
