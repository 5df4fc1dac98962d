#include "studio/outline_tree.h"

#include "studio/layout_canvas.h"
#include "studio/template_document.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <map>

namespace fe::studio {

using namespace fe::report;

namespace {

QString kindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label:
      return "Etiqueta";
    case ComponentKind::Memo:
      return "Memo";
    case ComponentKind::DBText:
      return "Texto de datos";
    case ComponentKind::DBMemo:
      return "Memo de datos";
    case ComponentKind::Image:
      return "Imagen";
    case ComponentKind::Line:
      return "Línea";
    case ComponentKind::Rectangle:
      return "Rectángulo";
    case ComponentKind::SystemVariable:
      return "Variable";
    case ComponentKind::DBCalc:
      return "Cálculo";
    case ComponentKind::SubReport:
      return "Subreporte";
  }
  return {};
}

}  // namespace

OutlineTree::OutlineTree(TemplateDocument& document, LayoutCanvas& canvas, QWidget* parent)
    : QTreeWidget(parent), document_(document), canvas_(canvas) {
  setObjectName("Outline");
  setHeaderLabels({"Componente", "Tipo"});
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(&document_, &TemplateDocument::changed, this, &OutlineTree::rebuild);
  connect(&canvas_, &LayoutCanvas::selectionChanged, this, &OutlineTree::showCanvasSelection);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (syncing_) return;
    QStringList names;
    for (QTreeWidgetItem* item : selectedItems())
      if (const QString name = item->data(0, kComponentRole).toString(); !name.isEmpty()) names << name;
    if (names.isEmpty()) return;
    syncing_ = true;
    canvas_.setSelection(names);
    syncing_ = false;
    emit componentChosen(names.first());
  });
  rebuild();
}

void OutlineTree::rebuild() {
  const QSignalBlocker block(this);
  clear();
  Report& report = document_.report();
  // Bands in print order; a subreport's bands go under the subreport's own item.
  std::map<std::string, QTreeWidgetItem*> subreportItems;
  for (const BandSlot& slot : bandSlots(report)) {
    const Band* band = slot.locate(report);
    QTreeWidgetItem* parent = nullptr;
    if (slot.depth > 0) {
      // The caption starts with the subreport's user name: "SubReport1 · Detalle".
      for (auto& [name, item] : subreportItems) {
        const Component* sub = report.findComponent(name);
        if (sub && slot.caption.startsWith(QString::fromStdString(sub->userName) + " · ")) parent = item;
      }
    }
    auto* bandItem = parent ? new QTreeWidgetItem(parent, {slot.caption.section(" · ", -1)})
                            : new QTreeWidgetItem(this, {slot.caption});
    bandItem->setFlags(Qt::ItemIsEnabled);
    for (const Component& c : band->components) {
      const QString name = QString::fromStdString(c.name);
      auto* item = new QTreeWidgetItem(
          bandItem, {QString::fromStdString(c.userName.empty() ? c.name : c.userName), kindName(c.kind)});
      item->setData(0, kComponentRole, name);
      item->setToolTip(0, name);
      if (c.subReport) subreportItems[c.name] = item;
    }
  }
  expandAll();
  showCanvasSelection();
}

void OutlineTree::showCanvasSelection() {
  if (syncing_) return;
  syncing_ = true;
  const QStringList& selected = canvas_.selection();
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    (*it)->setSelected(selected.contains((*it)->data(0, kComponentRole).toString()));
  syncing_ = false;
}

}  // namespace fe::studio
