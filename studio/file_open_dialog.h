#pragma once
// A file-open dialog component (`OpenDialog1`, `OpenDialogXML`): it keeps its filter, title and
// initial folder, and runs through StudioUi so that tests can answer it.

#include "studio/studio_ui.h"

#include <QObject>
#include <QString>

namespace fe::studio {

class FileOpenDialog : public QObject {
  Q_OBJECT
 public:
  FileOpenDialog(const QString& name, const StudioUi& ui, QObject* owner);

  QString filter;       // "Archivo XML|*.xml|Todos los archivos|*.*"; empty: every file
  int filterIndex = 1;  // first entry selected
  QString title;
  QString initialDir;
  bool mustExist = true;  // false: a name for a file still to be made is accepted

  // Shows the dialog; true and fileName() set when a file was chosen, false on cancel.
  bool execute(QWidget* parent);
  const QString& fileName() const { return fileName_; }

 private:
  const StudioUi& ui_;
  QString fileName_;
};

}  // namespace fe::studio
