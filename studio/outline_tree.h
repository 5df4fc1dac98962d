#pragma once
// The outline: every band in print order with its components (subreport bands under theirs), so
// that any component can be found and selected, also one hidden under another or a few tenths of
// a millimetre high. Selecting here selects on the page, and the other way round.

#include <QTreeWidget>

namespace fe::studio {

class LayoutCanvas;
class TemplateDocument;

class OutlineTree : public QTreeWidget {
  Q_OBJECT
 public:
  OutlineTree(TemplateDocument& document, LayoutCanvas& canvas, QWidget* parent = nullptr);

  // Role holding a component item's component name.
  static constexpr int kComponentRole = Qt::UserRole + 1;

 signals:
  // A component was chosen here; the designer scrolls the page to it.
  void componentChosen(const QString& componentName);

 public slots:
  void rebuild();

 private:
  void showCanvasSelection();

  TemplateDocument& document_;
  LayoutCanvas& canvas_;
  bool syncing_ = false;
};

}  // namespace fe::studio
