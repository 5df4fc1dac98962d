#pragma once
// The layout tab's page: every band of the report stacked in print order under a caption strip,
// with its components drawn where and how they will print. Components are selected with the mouse
// (Ctrl or Shift adds), moved and resized by dragging or with the arrow keys (Shift resizes), and
// snap to the grid; a band's height follows its bottom edge. Fields dropped from the data tree
// become data texts bound to them. The edits themselves are layout_edits.h's; every change goes
// through the TemplateDocument, so it undoes.

#include "report/render/report_model.h"
#include "report/render/text_shaper.h"
#include "studio/design_component_painter.h"
#include "studio/layout_edits.h"
#include "studio/report_tree.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;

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
  void armPlacement(fe::report::ComponentKind kind) {
    pendingKind_ = kind;
    setCursor(Qt::CrossCursor);
  }
  bool placementArmed() const { return pendingKind_.has_value(); }
  // Esc: cancels a placement or a drag in progress, otherwise empties the selection.
  void cancelOrDeselect();

  // How subreport frames name their pipeline (the designer shows user names).
  void setPipelineCaption(std::function<QString(const std::string&)> caption) {
    paintOptions_.pipelineCaption = std::move(caption);
  }
  // Why a data component's binding cannot print (unknown pipeline or field); such components are
  // marked on the page, with the reason as tooltip.
  void setBindingCheck(std::function<QString(const fe::report::Component&)> check) {
    paintOptions_.bindingProblem = std::move(check);
  }

  // Commands of the Edit menu and the context menu, on the current selection.
  void deleteSelection();
  void copySelection();
  void cutSelection();
  void paste();
  void selectAll();
  using AlignEdge = fe::studio::AlignEdge;
  void alignSelection(AlignEdge edge);  // to the first selected component
  // Equal gaps between the selected components, between the outermost two (three or more).
  void distributeSelection(Qt::Orientation orientation);
  // Drawn last (on top) or first (below the rest) in its band.
  void bringSelectionToFront();
  void sendSelectionToBack();
  void nudgeSelection(double dx, double dy, double dw, double dh);

  // What the right button offers (cut, copy, paste, delete, order, align); the designer's own
  // Edit actions, so that shortcuts and texts are the same.
  void setContextActions(QList<QAction*> actions) { contextActions_ = std::move(actions); }

  // A data text bound to `field` of `pipeline`, placed at `point` (widget coordinates) on the band
  // under it; false when the point is on no band.
  bool dropField(const QString& pipeline, const QString& field, QPoint point);
  // Adds a component of `kind` at `point`; its name is returned, empty when the point is on no band.
  QString placeComponent(fe::report::ComponentKind kind, QPoint point);

  // Where things are drawn, for tests and the mouse code.
  QRectF bandRect(int slotIndex) const;
  std::optional<QRectF> componentRect(const QString& componentName) const;
  QString componentAt(QPointF point) const;  // the topmost component there, empty when none
  const std::vector<BandSlot>& bandSlotList() const { return slots_; }
  int slotIndex(const QString& caption) const;  // the band with that caption, -1 when none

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
  void contextMenuEvent(QContextMenuEvent*) override;
  bool event(QEvent*) override;  // tooltips: a binding's problem

 private:
  enum class DragMode { None, Move, Resize, BandHeight, RubberBand };
  void reorderSelection(bool toFront);
  double scale() const;  // pixels per millimetre
  double snap(double mm) const;
  int slotAt(QPointF point) const;
  void applyDrag(QPointF point);
  QPointF snappedDelta(QPointF point) const;  // millimetres
  bool dragBegun(QPointF point);  // whether the pointer went far enough from the press to drag
  // A new component of `kind` as the palette and the data tree place it.
  fe::report::Component startingComponent(fe::report::ComponentKind kind, const std::string& name) const;
  void moveSelection(double dx, double dy, int targetSlot);  // -1: each stays in its band

  TemplateDocument& document_;
  std::vector<BandSlot> slots_;
  std::vector<double> slotTops_;  // caption strip top, per slot
  double zoom_ = 1.0;
  double gridStep_ = 2.5;
  bool snap_ = true;
  QStringList selection_;
  std::optional<fe::report::ComponentKind> pendingKind_;
  std::vector<fe::report::Component> clipboard_;
  std::unique_ptr<fe::report::TextShaper> shaper_;  // texts break into lines as in the PDF
  DesignPaintOptions paintOptions_;
  QList<QAction*> contextActions_;
  QRectF rubberBand_;       // pixels, while selecting with the rubber band
  QStringList rubberBase_;  // what was selected before (kept with Ctrl or Shift)

  DragMode dragMode_ = DragMode::None;
  QPointF dragStart_;
  QPointF dragDelta_;  // millimetres, snapped
  bool dragStarted_ = false;
  int dragSlot_ = -1;
};

}  // namespace fe::studio
