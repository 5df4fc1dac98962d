#include "studio/menu_merge.h"

#include <QAction>
#include <QMenuBar>

namespace fe::studio {
namespace {

int groupIndexOf(const QAction* action) { return action->property(kGroupIndexProperty).toInt(); }

}  // namespace

void mergeMenuBar(QMenuBar& target, const QMenuBar& source) {
  const QList<QAction*> merged = source.actions();
  for (auto it = merged.crbegin(); it != merged.crend(); ++it) {
    const QAction* original = *it;
    const int group = groupIndexOf(original);
    auto* copy = new QAction(original->text(), &target);
    copy->setObjectName(original->objectName());
    copy->setProperty(kGroupIndexProperty, group);
    copy->setMenu(original->menu());
    QObject::connect(copy, &QAction::triggered, original, &QAction::trigger);

    QAction* before = nullptr;
    for (QAction* item : target.actions()) {
      if (groupIndexOf(item) >= group) {
        before = item;
        break;
      }
    }
    target.insertAction(before, copy);
    if (before && groupIndexOf(before) == group) target.removeAction(before);
  }
}

}  // namespace fe::studio
