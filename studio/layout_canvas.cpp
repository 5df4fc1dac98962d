#include "studio/layout_canvas.h"

#include "report/render/report_walk.h"
#include "studio/design_component_painter.h"
#include "studio/layout_edits.h"
#include "studio/palette_drag.h"
#include "studio/template_document.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace fe::studio {

using namespace fe::report;

namespace {

constexpr double kCaptionHeight = 18;  // px, the strip naming each band
constexpr double kGutter = 12;         // px around the page
constexpr double kHandle = 6;          // px, the resize handle at a component's corner
constexpr int kNudgeMergeId = 1;       // arrow-key nudges of one selection merge into one undo step

ComponentNames namesOf(const QStringList& selection) {
  ComponentNames names;
  for (const QString& name : selection) names.push_back(name.toStdString());
  return names;
}

}  // namespace

LayoutCanvas::LayoutCanvas(TemplateDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), shaper_(std::make_unique<TextShaper>()) {
  paintOptions_.shaper = shaper_.get();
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

int LayoutCanvas::slotIndex(const QString& caption) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].caption == caption) return static_cast<int>(i);
  return -1;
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
      paintOptions_.scale = scale();
      paintOptions_.device = this;
      paintDesignComponent(p, c, r, paintOptions_);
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
  if (dragMode_ == DragMode::RubberBand && !rubberBand_.isEmpty()) {
    p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
    p.setBrush(QColor(0, 90, 220, 30));
    p.drawRect(rubberBand_);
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
  dragStarted_ = false;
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
    // On empty paper a drag draws a rubber band; what it touches is selected on release.
    rubberBase_ = adding ? selection_ : QStringList();
    if (!adding) setSelection({});
    dragMode_ = DragMode::RubberBand;
    rubberBand_ = QRectF(point, point);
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
  if (dragMode_ == DragMode::RubberBand) {
    rubberBand_ = QRectF(dragStart_, point).normalized();
    update();
    return;
  }
  if (!dragBegun(point)) return;
  dragDelta_ = snappedDelta(point);
  update();
}

bool LayoutCanvas::dragBegun(QPointF point) {
  // A press and release closer than the platform's drag distance is a click, which selects and
  // changes nothing, even when the component lies off the grid.
  if (!dragStarted_ && (point - dragStart_).manhattanLength() >= QApplication::startDragDistance()) dragStarted_ = true;
  return dragStarted_ || dragMode_ == DragMode::BandHeight;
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
  // Only an axis the pointer went along snaps: a sideways drag of a component that lies off the
  // grid does not also move it up or down. Less than half a grid step is no move along an axis.
  const auto along = [this](double from, double by) {
    if (!snap_ || gridStep_ <= 0) return by;
    return std::abs(by) < gridStep_ / 2 ? 0.0 : snap(from + by) - from;
  };
  return QPointF(along(x, raw.x()), along(y, raw.y()));
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (dragMode_ == DragMode::None) return;
  if (dragMode_ == DragMode::RubberBand) {
    dragMode_ = DragMode::None;
    const QRectF band = QRectF(dragStart_, event->position()).normalized();
    QStringList names = rubberBase_;
    Report& report = document_.report();
    for (const auto& slot : slots_)
      for (const auto& c : slot.locate(report)->components) {
        const QString name = QString::fromStdString(c.name);
        const auto r = componentRect(name);
        if (r && band.intersects(*r) && !names.contains(name)) names << name;
      }
    rubberBand_ = {};
    setSelection(names);
    return;
  }
  applyDrag(event->position());
}

void LayoutCanvas::applyDrag(QPointF point) {
  const QPointF delta = dragBegun(point) ? snappedDelta(point) : QPointF();
  const double dx = delta.x(), dy = delta.y();
  const DragMode mode = dragMode_;
  dragMode_ = DragMode::None;
  dragDelta_ = {};
  if (dx == 0 && dy == 0) {
    update();
    return;
  }
  if (mode == DragMode::Move) moveSelection(dx, dy, slotAt(point));
  else if (mode == DragMode::Resize) nudgeSelection(0, 0, dx, dy);
  else if (mode == DragMode::BandHeight) {
    const BandSlot slot = slots_[static_cast<size_t>(dragSlot_)];
    document_.edit("Alto de banda", [&slot, dy](Report& r) { resizeBand(r, slot, dy); });
  }
  update();
}

void LayoutCanvas::nudgeSelection(double dx, double dy, double dw, double dh) {
  if (dw == 0 && dh == 0) {
    moveSelection(dx, dy, -1);
    return;
  }
  if (selection_.isEmpty()) return;
  const ComponentNames names = namesOf(selection_);
  const auto bandList = slots_;
  document_.edit("Cambiar tamaño", [&](Report& r) { resizeComponents(r, bandList, names, dw, dh); });
}

void LayoutCanvas::moveSelection(double dx, double dy, int targetSlot) {
  if (selection_.isEmpty()) return;
  const ComponentNames names = namesOf(selection_);
  const auto bandList = slots_;
  // Where each band's area starts on the canvas, in millimetres, to carry a component's place
  // over from its band to the one it is dropped on.
  std::vector<double> tops;
  for (size_t i = 0; i < slots_.size(); ++i) tops.push_back(bandRect(static_cast<int>(i)).top() / scale());
  document_.edit("Mover", [&](Report& r) { moveComponents(r, bandList, names, dx, dy, targetSlot, tops); });
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event) {
  const double step = snap_ ? gridStep_ : 0.5;
  double dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -step;
      break;
    case Qt::Key_Right:
      dx = step;
      break;
    case Qt::Key_Up:
      dy = -step;
      break;
    case Qt::Key_Down:
      dy = step;
      break;
    case Qt::Key_Delete:
      deleteSelection();
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (selection_.isEmpty()) return;
  const ComponentNames names = namesOf(selection_);
  const auto bandList = slots_;
  const bool resize = event->modifiers() & Qt::ShiftModifier;
  // One undo step per run of key presses on the same selection.
  document_.edit(
      resize ? "Cambiar tamaño" : "Mover",
      [&](Report& r) {
        if (resize) resizeComponents(r, bandList, names, dx, dy);
        else moveComponents(r, bandList, names, dx, dy);
      },
      kNudgeMergeId + (resize ? 1 : 0));
}

void LayoutCanvas::cancelOrDeselect() {
  if (pendingKind_) {
    pendingKind_.reset();
    unsetCursor();
  } else if (dragMode_ != DragMode::None) {
    dragMode_ = DragMode::None;
    dragDelta_ = {};
    update();
  } else {
    setSelection({});
  }
}

void LayoutCanvas::deleteSelection() {
  if (selection_.isEmpty()) return;
  const ComponentNames names = namesOf(selection_);
  const auto bandList = slots_;
  document_.edit("Eliminar", [&](Report& r) { deleteComponents(r, bandList, names); });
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
  const int target =
      pasteTarget(document_.report(), slots_, selection_.isEmpty() ? std::string() : selection_.first().toStdString());
  const BandSlot slot = slots_[static_cast<size_t>(target)];
  ComponentNames pasted;
  const auto copies = clipboard_;
  const double offset = std::max(gridStep_, 2.0);
  document_.edit("Pegar", [&](Report& r) { pasted = pasteComponents(r, slot, copies, offset); });
  QStringList names;
  for (const std::string& name : pasted) names << QString::fromStdString(name);
  setSelection(names);
}

void LayoutCanvas::alignSelection(AlignEdge edge) {
  if (selection_.size() < 2 || !document_.report().findComponent(selection_.first().toStdString())) return;
  const ComponentNames names = namesOf(selection_);
  document_.edit("Alinear", [&](Report& r) { alignComponents(r, names, edge); });
}

void LayoutCanvas::distributeSelection(Qt::Orientation orientation) {
  const ComponentNames names = namesOf(selection_);
  const bool horizontal = orientation == Qt::Horizontal;
  // Nothing to undo when there are not three components to space.
  Report& report = document_.report();
  if (std::count_if(names.begin(), names.end(), [&](const std::string& n) { return report.findComponent(n); }) < 3)
    return;
  document_.edit(horizontal ? "Distribuir horizontalmente" : "Distribuir verticalmente",
                 [&](Report& r) { distributeComponents(r, names, horizontal); });
}

void LayoutCanvas::bringSelectionToFront() { reorderSelection(true); }
void LayoutCanvas::sendSelectionToBack() { reorderSelection(false); }

void LayoutCanvas::reorderSelection(bool toFront) {
  if (selection_.isEmpty()) return;
  const ComponentNames names = namesOf(selection_);
  const auto bandList = slots_;
  document_.edit(toFront ? "Traer al frente" : "Enviar al fondo",
                 [&](Report& r) { reorderComponents(r, bandList, names, toFront); });
}

void LayoutCanvas::selectAll() {
  QStringList names;
  Report& report = document_.report();
  for (const auto& slot : slots_)
    for (const auto& c : slot.locate(report)->components) names << QString::fromStdString(c.name);
  setSelection(names);
}

void LayoutCanvas::cutSelection() {
  copySelection();
  deleteSelection();
}

bool LayoutCanvas::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && paintOptions_.bindingProblem) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString hit = componentAt(help->pos());
    const Component* c = hit.isEmpty() ? nullptr : document_.report().findComponent(hit.toStdString());
    const QString problem = c ? paintOptions_.bindingProblem(*c) : QString();
    if (problem.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), problem, this);
    return true;
  }
  return QWidget::event(e);
}

void LayoutCanvas::contextMenuEvent(QContextMenuEvent* event) {
  const QString hit = componentAt(event->pos());
  if (!hit.isEmpty() && !selection_.contains(hit)) setSelection({hit});
  if (contextActions_.isEmpty()) return;
  QMenu menu(this);
  for (QAction* action : contextActions_) {
    if (action) menu.addAction(action);
    else menu.addSeparator();
  }
  menu.exec(event->globalPos());
}

Component LayoutCanvas::startingComponent(ComponentKind kind, const std::string& name) const {
  Component c = newComponent(kind, name);
  // One-line texts start exactly one line of their font high, as that line prints, whether they
  // come from the palette or from the data tree.
  if (kind == ComponentKind::Label || kind == ComponentKind::DBText || kind == ComponentKind::DBCalc ||
      kind == ComponentKind::SystemVariable)
    c.height = std::ceil(shaper_->shape("Ág", c.font, c.width, false).lineHeight * 10) / 10;
  return c;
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
    Component c = startingComponent(kind, name);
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
    Component c = startingComponent(ComponentKind::DBText, name);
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
  if (event->mimeData()->hasFormat(kFieldMimeType) || event->mimeData()->hasFormat(kKindMimeType))
    event->acceptProposedAction();
}

void LayoutCanvas::dragMoveEvent(QDragMoveEvent* event) {
  const QMimeData* mime = event->mimeData();
  if ((mime->hasFormat(kFieldMimeType) || mime->hasFormat(kKindMimeType)) && slotAt(event->position()) >= 0)
    event->acceptProposedAction();
  else event->ignore();
}

void LayoutCanvas::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  const QPoint point = event->position().toPoint();
  if (mime->hasFormat(kKindMimeType)) {
    bool ok = false;
    const int kind = mime->data(kKindMimeType).toInt(&ok);
    if (!ok || kind < 0 || kind > static_cast<int>(ComponentKind::SubReport)) return;
    const QString name = placeComponent(static_cast<ComponentKind>(kind), point);
    if (name.isEmpty()) return;
    setSelection({name});
    event->acceptProposedAction();
    return;
  }
  const QStringList parts = QString::fromUtf8(mime->data(kFieldMimeType)).split('\n');
  if (parts.size() != 2) return;
  if (dropField(parts[0], parts[1], point)) event->acceptProposedAction();
}

}  // namespace fe::studio
