/*
 * Builds a drag-only tree from ReportData's pipelines. There is one top item per pipeline,
 * labelled with its user name, and one child per field that is not itself a dataset; every item
 * carries the pipeline's component name under kPipelineRole. fitColumns measures every label to
 * get natural widths, and fitNameColumn gives the name column what the type column leaves as the
 * view resizes. filter hides items by text, and mimeData turns a dragged field into
 * "pipeline\nfield" bytes.
 */
#include "studio/data_tree.h"

#include "report/data/dataset.h"
#include "report/data/report_data.h"
#include "studio/layout_canvas.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace fe::studio {

namespace {

QString typeText(const fe::report::Field& field) {
  const QString type = fe::report::fieldTypeName(field.dataType());
  // A string field of size 40 shows its type name followed by "(40)". Other calculated fields get
  // ", calculado", but a calculated string field shows only its size.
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
    // Pipeline items can be selected but not dragged.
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
  fitColumns();
}

QStringList DataTree::pipelineUserNames() const {
  QStringList names;
  for (int i = 0; i < topLevelItemCount(); ++i) names << topLevelItem(i)->text(0);
  return names;
}

void DataTree::fitColumns() {
  const QFontMetrics metrics(font());
  // Widths start from the header texts, so no column is narrower than its title.
  int widths[2] = {metrics.horizontalAdvance(headerItem()->text(0)), metrics.horizontalAdvance(headerItem()->text(1))};
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = topLevelItem(i);
    widths[0] = std::max(widths[0], metrics.horizontalAdvance(top->text(0)));
    for (int j = 0; j < top->childCount(); ++j) {
      // Child names sit one indentation level in, so their measured width includes it.
      widths[0] = std::max(widths[0], indentation() + metrics.horizontalAdvance(top->child(j)->text(0)));
      widths[1] = std::max(widths[1], metrics.horizontalAdvance(top->child(j)->text(1)));
    }
  }
  // Room for the branch arrow and the cell margins.
  naturalWidths_[0] = widths[0] + indentation() + 2 * metrics.averageCharWidth() + 8;
  // For example, a longest type of 60 px with an average character width of 7 gives 60 + 14 + 8 =
  // 82.
  naturalWidths_[1] = widths[1] + 2 * metrics.averageCharWidth() + 8;
  setColumnWidth(1, naturalWidths_[1]);
  fitNameColumn();
}

void DataTree::fitNameColumn() {
  const int room = viewport()->width() - naturalWidths_[1];
  // With a 300-px viewport and an 82-px type column, 218 px are left; a natural width of 250 then
  // shrinks to 218, and a 120-px viewport gives 60, the floor. While hidden, the column keeps its
  // natural width.
  setColumnWidth(0, room >= naturalWidths_[0] || !isVisible() ? naturalWidths_[0] : std::max(room, 60));
}

void DataTree::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  fitNameColumn();
}

int DataTree::contentWidth() const {
  // Both natural widths plus the frame on each side and room for a vertical scroll bar.
  return naturalWidths_[0] + naturalWidths_[1] + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void DataTree::filter(const QString& text) {
  const QString wanted = text.trimmed();
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = topLevelItem(i);
    // Empty text matches everything, and a pipeline whose name matches shows all its fields.
    const bool wholePipeline = wanted.isEmpty() || top->text(0).contains(wanted, Qt::CaseInsensitive);
    int shown = 0;
    for (int j = 0; j < top->childCount(); ++j) {
      QTreeWidgetItem* field = top->child(j);
      const bool match = wholePipeline || field->text(0).contains(wanted, Qt::CaseInsensitive);
      field->setHidden(!match);
      shown += match ? 1 : 0;
    }
    // A matching pipeline stays visible even when it has no fields.
    top->setHidden(shown == 0 && !wholePipeline);
    // Expansion changes only while filtering; clearing the text leaves pipelines opened or closed
    // as they were.
    if (!wanted.isEmpty()) top->setExpanded(shown > 0);
  }
}

QStringList DataTree::mimeTypes() const { return {kFieldMimeType}; }

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Only the first item is encoded, and a pipeline item, having no parent, gives no drag data.
  if (items.isEmpty() || !items.first()->parent()) return nullptr;
  auto* mime = new QMimeData;
  const QTreeWidgetItem* item = items.first();
  // The payload is the pipeline's component name, a newline and the field name as shown, in UTF-8;
  // for example, "ppDBPipelineDatosFactura\nTotal".
  mime->setData(kFieldMimeType, (item->data(0, kPipelineRole).toString() + "\n" + item->text(0)).toUtf8());
  return mime;
}

}  // namespace fe::studio
