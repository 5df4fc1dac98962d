#pragma once
// Everything FormatStudio asks of the person in front of it goes through StudioUi: file-open
// dialogs, messages, questions, the help page and the modal designer. The program uses the Qt
// implementations; tests replace single members to answer dialogs and to look inside the designer
// instead of blocking on a modal window.

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class QDialog;
class QFileDialog;

namespace fe::studio {

// What a file-open dialog shows: the filter in "Text|pattern|Text|pattern" form, the title and the
// initial folder (empty: the platform's choice).
struct FileDialogRequest {
  QString filter;
  int filterIndex = 1;  // 1-based, as the filter lists them
  QString title;
  QString initialDir;
  // Open dialogs only: false lets the person name a file that does not exist yet (a new template).
  bool mustExist = true;
};

enum class SaveAnswer { Save, Discard, Cancel };

struct StudioUi {
  // The chosen file, or nothing when the dialog was cancelled.
  std::function<std::optional<QString>(QWidget* parent, const FileDialogRequest&)> openFile;
  std::function<std::optional<QString>(QWidget* parent, const FileDialogRequest&)> saveFile;
  // An information message ("Es necesario seleccionar un formato").
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // An error that ended an operation, shown as the application's error box.
  std::function<void(QWidget* parent, const QString& text)> showError;
  // A yes/no question; true for yes.
  std::function<bool(QWidget* parent, const QString& text)> confirm;
  // Save, discard or stay, asked before unsaved changes would be lost.
  std::function<SaveAnswer(QWidget* parent, const QString& text)> askSave;
  // Opens an address with the desktop's default handler; the result is not looked at.
  std::function<void(const QString& url)> openUrl;
  // Shows a dialog modally and returns when it is closed.
  std::function<void(QDialog& dialog)> execModal;

  // The real dialogs, message boxes, QDesktopServices and QDialog::exec.
  static StudioUi desktop();
};

// Sets up a file dialog as the request asks (filter, title, folder, open or save, existing file).
void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

// Converts "Archivo XML|*.xml|Todos los archivos|*.*" into Qt's "Archivo XML (*.xml);;..." form.
QString qtFilterFromPairs(const QString& filter);

}  // namespace fe::studio
