#pragma once
// The layout tab's page: every band of the report stacked in print order under a caption strip,
// with its components drawn where and how they will print. Components are selected with the mouse
// (Ctrl or Shift adds), moved and resized by dragging or with the arrow keys (Shift resizes), and
// snap to the grid; a band's height follows its bottom edge. Fields dropped from the data tree
// become data texts bound to them. Every change goes through the TemplateDocument, so it undoes.

#include "report/render/report_model.h"
#include "studio/report_tree.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace fe::studio {

class TemplateDocument;

// Mime type of a field dragged from the data tree: "pipeline component name\nfield name".
inline constexpr const char* kFieldMimeType = "application/x-formatstudio-field";

class LayoutCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit LayoutCanvas(TemplateDocument& document, QWidget* parent = nullptr);

  // Zoom 1.0 draws millimetres at 96 dpi.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  double gridStep() const { return gridStep_; }
  void setGridStep(double millimetres);
  bool snapToGrid() const { return snap_; }
  void setSnapToGrid(bool snap) { snap_ = snap; }

  const QStringList& selection() const { return selection_; }
  void setSelection(const QStringList& componentNames);

  // The next click on a band places a new component of this kind there.
  void armPlacement(fe::report::ComponentKind kind) { pendingKind_ = kind; setCursor(Qt::CrossCursor); }

  // Commands of the Edit menu, on the current selection.
  void deleteSelection();
  void copySelection();
  void paste();
  enum class AlignEdge { Left, Right, Top, Bottom, Width, Height };
  void alignSelection(AlignEdge edge);  // to the first selected component
  void nudgeSelection(double dx, double dy, double dw, double dh);

  // A data text bound to `field` of `pipeline`, placed at `point` (widget coordinates) on the band
  // under it; false when the point is on no band.
  bool dropField(const QString& pipeline, const QString& field, QPoint point);
  // Adds a component of `kind` at `point`; its name is returned, empty when the point is on no band.
  QString placeComponent(fe::report::ComponentKind kind, QPoint point);

  // Where things are drawn, for tests and the mouse code.
  QRectF bandRect(int slotIndex) const;
  std::optional<QRectF> componentRect(const QString& componentName) const;
  const std::vector<BandSlot>& bandSlotList() const { return slots_; }

 signals:
  void selectionChanged();

 public slots:
  void refresh();  // the report changed: recompute bands and repaint

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void dragEnterEvent(QDragEnterEvent*) override;
  void dragMoveEvent(QDragMoveEvent*) override;
  void dropEvent(QDropEvent*) override;

 private:
  enum class DragMode { None, Move, Resize, BandHeight };
  double scale() const;  // pixels per millimetre
  double snap(double mm) const;
  int slotAt(QPointF point) const;
  QString componentAt(QPointF point) const;
  void applyDrag(QPointF point);
  QPointF snappedDelta(QPointF point) const;  // millimetres

  TemplateDocument& document_;
  std::vector<BandSlot> slots_;
  std::vector<double> slotTops_;  // caption strip top, per slot
  double zoom_ = 1.0;
  double gridStep_ = 2.5;
  bool snap_ = true;
  QStringList selection_;
  std::optional<fe::report::ComponentKind> pendingKind_;
  std::vector<fe::report::Component> clipboard_;

  DragMode dragMode_ = DragMode::None;
  QPointF dragStart_;
  QPointF dragDelta_;  // millimetres, snapped
  int dragSlot_ = -1;
};

}  // namespace fe::studio
