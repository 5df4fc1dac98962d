#include "studio/data_tree.h"

#include "report/data/dataset.h"
#include "report/data/report_data.h"
#include "studio/layout_canvas.h"

#include <QMimeData>

namespace fe::studio {

namespace {

QString typeText(const fe::report::Field& field) {
  const QString type = fe::report::fieldTypeName(field.dataType());
  if (field.dataType() == fe::report::FieldType::String) return type + "(" + QString::number(field.size()) + ")";
  return field.calculated() ? type + ", calculado" : type;
}

}  // namespace

DataTree::DataTree(fe::report::ReportData& data, QWidget* parent) : QTreeWidget(parent) {
  setObjectName("DataTree");
  setHeaderLabels({"Datos", "Tipo"});
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  for (const auto& pipeline : data.pipelines()) {
    auto* top = new QTreeWidgetItem(this, {QString::fromStdString(pipeline.userName)});
    top->setData(0, kPipelineRole, QString::fromStdString(pipeline.name));
    top->setToolTip(0, QString::fromStdString(pipeline.name));
    top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const fe::report::Dataset& ds = pipeline.dataset();
    for (int i = 0; i < ds.fieldCount(); ++i) {
      const fe::report::Field& field = ds.field(i);
      if (field.dataType() == fe::report::FieldType::Dataset) continue;  // reached through its own pipeline
      auto* item = new QTreeWidgetItem(top, {QString::fromStdString(field.fieldName()), typeText(field)});
      item->setData(0, kPipelineRole, QString::fromStdString(pipeline.name));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
  }
  setColumnWidth(0, 170);
}

QStringList DataTree::pipelineUserNames() const {
  QStringList names;
  for (int i = 0; i < topLevelItemCount(); ++i) names << topLevelItem(i)->text(0);
  return names;
}

QStringList DataTree::mimeTypes() const { return {kFieldMimeType}; }

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty() || !items.first()->parent()) return nullptr;
  auto* mime = new QMimeData;
  const QTreeWidgetItem* item = items.first();
  mime->setData(kFieldMimeType, (item->data(0, kPipelineRole).toString() + "\n" + item->text(0)).toUtf8());
  return mime;
}

}  // namespace fe::studio
