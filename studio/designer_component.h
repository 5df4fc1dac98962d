#pragma once
// The report designer component of a module (`ppDesigner`) and of the main window (`ppDesigner1`):
// what the designer window will take when it is created — caption, icon and the menu bar merged
// in front of its own menus. Nothing is shown until a design run asks for the window.

#include <QIcon>
#include <QObject>
#include <QString>

class QMenuBar;

namespace fe::studio {

class DesignerComponent : public QObject {
  Q_OBJECT
 public:
  DesignerComponent(const QString& name, QObject* owner) : QObject(owner) { setObjectName(name); }

  QString caption = "NimboReport";  // replaced by the design run
  QIcon icon;
  QMenuBar* mergeMenu = nullptr;  // not owned
};

}  // namespace fe::studio
