#include "studio/template_document.h"

#include "studio/report_tree.h"
#include "studio/template_writer.h"

#include <QUndoCommand>

namespace fe::studio {

class ReportSnapshotCommand : public QUndoCommand {
 public:
  ReportSnapshotCommand(TemplateDocument& document, const QString& text, fe::report::Report before,
                        fe::report::Report after, int mergeId)
      : QUndoCommand(text),
        document_(document),
        before_(std::move(before)),
        after_(std::move(after)),
        mergeId_(mergeId) {}

  void undo() override { document_.replaceReport(before_); }
  void redo() override { document_.replaceReport(after_); }
  int id() const override { return mergeId_ == 0 ? -1 : mergeId_; }
  bool mergeWith(const QUndoCommand* other) override {
    if (other->id() != id()) return false;
    after_ = cloneReport(static_cast<const ReportSnapshotCommand*>(other)->after_);
    return true;
  }

 private:
  TemplateDocument& document_;
  fe::report::Report before_;
  fe::report::Report after_;
  int mergeId_;
};

TemplateDocument::TemplateDocument(fe::report::Report& report, QString path, bool readFromPath, QObject* parent)
    : QObject(parent), report_(report), path_(std::move(path)) {
  nameUnnamedComponents(report_);
  if (readFromPath && !path_.isEmpty()) form_ = readTemplateForm(report_, path_.toStdString());
}

void TemplateDocument::edit(const QString& description, const std::function<void(fe::report::Report&)>& change,
                            int mergeId) {
  fe::report::Report before = cloneReport(report_);
  fe::report::Report after = cloneReport(report_);
  change(after);
  undoStack_.push(new ReportSnapshotCommand(*this, description, std::move(before), std::move(after), mergeId));
}

void TemplateDocument::replaceReport(const fe::report::Report& report) {
  const std::string source = report_.sourceFile;
  report_ = cloneReport(report);
  report_.sourceFile = source;
  emit changed();
}

void TemplateDocument::saveAs(const QString& path) {
  saveTemplate(report_, path.toStdString(), &form_);
  path_ = path;
  report_.sourceFile = path.toStdString();
  undoStack_.setClean();
}

}  // namespace fe::studio
