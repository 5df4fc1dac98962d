#include "studio/file_open_dialog.h"

namespace fe::studio {

FileOpenDialog::FileOpenDialog(const QString& name, const StudioUi& ui, QObject* owner) : QObject(owner), ui_(ui) {
  setObjectName(name);
}

bool FileOpenDialog::execute(QWidget* parent) {
  const auto chosen = ui_.openFile(parent, FileDialogRequest{filter, filterIndex, title, initialDir, mustExist});
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

}  // namespace fe::studio
