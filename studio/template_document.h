#pragma once
// The template being designed: the module's report, its path, and the undo history. Every edit
// goes through edit(), which keeps whole copies before and after, so any change (a move, a new
// band height, a property) undoes and redoes exactly, subreports included.

#include "report/render/report_model.h"
#include "studio/template_writer.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

namespace fe::studio {

class TemplateDocument : public QObject {
  Q_OBJECT
 public:
  // `readFromPath`: the report is what the file at `path` holds (not a built-in layout that stands
  // in for a missing or unreadable file), so saving keeps that file's form.
  TemplateDocument(fe::report::Report& report, QString path, bool readFromPath, QObject* parent = nullptr);

  fe::report::Report& report() { return report_; }
  const QString& path() const { return path_; }
  QUndoStack& undoStack() { return undoStack_; }
  bool modified() const { return !undoStack_.isClean(); }

  // Applies `change` to the report as one undoable step named `description`. Consecutive edits
  // with the same non-zero `mergeId` (arrow-key nudges of one selection) form a single step.
  void edit(const QString& description, const std::function<void(fe::report::Report&)>& change, int mergeId = 0);

  // Writes the template (temporary file, then rename) and marks the history clean. Throws
  // fe::Error when it cannot be written; nothing is marked saved then.
  void saveAs(const QString& path);

 signals:
  void changed();

 private:
  friend class ReportSnapshotCommand;
  void replaceReport(const fe::report::Report& report);

  fe::report::Report& report_;
  QString path_;
  TemplateForm form_;  // the comments, order and spelling a save keeps
  QUndoStack undoStack_;
};

}  // namespace fe::studio
