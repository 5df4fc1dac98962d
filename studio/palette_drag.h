#pragma once
// Dragging a kind from the palette onto a band, as well as click-then-click: a filter on the
// palette's buttons starts a drag carrying the component kind (kKindMimeType) once the mouse
// moves with the button held; the layout canvas places the component where it is dropped.

#include "report/render/report_model.h"

#include <QObject>
#include <QPoint>

class QToolButton;

namespace fe::studio {

inline constexpr const char* kKindMimeType = "application/x-formatstudio-kind";

class PaletteDrag : public QObject {
  Q_OBJECT
 public:
  // Lets `button` be dragged as a component of `kind`; the filter belongs to the button.
  static void enable(QToolButton& button, fe::report::ComponentKind kind);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PaletteDrag(fe::report::ComponentKind kind, QObject* parent) : QObject(parent), kind_(kind) {}
  fe::report::ComponentKind kind_;
  QPoint pressedAt_;
  bool pressed_ = false;
};

}  // namespace fe::studio
