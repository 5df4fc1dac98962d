/*
 * Watches a palette button's mouse events. A left press records where it happened, and a later
 * move beyond the platform's drag distance starts a drag whose data is the component kind as a
 * decimal number under kKindMimeType. Press and release are passed on, so a plain click still
 * reaches the button.
 */
#include "studio/palette_drag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace fe::studio {

void PaletteDrag::enable(QToolButton& button, fe::report::ComponentKind kind) {
  button.installEventFilter(new PaletteDrag(kind, &button));
}

bool PaletteDrag::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (!button) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      pressed_ = e->button() == Qt::LeftButton;
      pressedAt_ = e->position().toPoint();
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!pressed_ || (e->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
      pressed_ = false;
      // Drawn up again before the drag starts, so the button does not stay shown pressed while it
      // runs.
      button->setDown(false);
      auto* mime = new QMimeData;
      mime->setData(kKindMimeType, QByteArray::number(static_cast<int>(kind_)));
      auto* drag = new QDrag(button);
      drag->setMimeData(mime);
      drag->setPixmap(button->grab());
      drag->exec(Qt::CopyAction);
      return true;
    }
    case QEvent::MouseButtonRelease:
      pressed_ = false;
      return false;
    default:
      return false;
  }
}

}  // namespace fe::studio
