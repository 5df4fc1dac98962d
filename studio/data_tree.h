#pragma once
// The designer's data tree: every pipeline of the module by its user name, with its fields (name
// and type). A field dragged out of it carries its pipeline and name (kFieldMimeType), which the
// layout canvas turns into a bound data text.

#include <QTreeWidget>

namespace fe::report {
class ReportData;
}

namespace fe::studio {

class DataTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit DataTree(fe::report::ReportData& data, QWidget* parent = nullptr);

  // Role holding the pipeline's component name on every item of that pipeline.
  static constexpr int kPipelineRole = Qt::UserRole + 1;

  QStringList pipelineUserNames() const;

  // Widens both columns to their longest text (every field, also of collapsed pipelines), so
  // that no field name or type is cut; contentWidth() is what the tree then needs.
  void fitColumns();
  int contentWidth() const;

  // Shows only the fields whose name holds `text` (any case), with their pipelines opened; a
  // pipeline whose own name holds it shows all its fields. Empty shows everything again.
  void filter(const QString& text);

 protected:
  // Narrower than its content, the tree cuts the names rather than the Tipo column.
  void resizeEvent(QResizeEvent* event) override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;

 private:
  void fitNameColumn();
  int naturalWidths_[2] = {0, 0};
};

}  // namespace fe::studio
