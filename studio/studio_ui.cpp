#include "studio/studio_ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace fe::studio {

QString qtFilterFromPairs(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    entries << parts[i] + " (" + patterns + ")";
  }
  return entries.join(";;");
}

namespace {

QString selectedFilter(const FileDialogRequest& request) {
  const QStringList entries = qtFilterFromPairs(request.filter).split(";;");
  const int index = request.filterIndex - 1;
  return index >= 0 && index < entries.size() ? entries[index] : QString();
}

// The file list's "Fecha de modificación" column: Qt writes it in the system's locale, which on a
// desktop set to English gives "14 Dec 2026"; the studio speaks the Spanish of Mexico throughout.
class SpanishDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kModifiedColumn = 3;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != kModifiedColumn || !files)
      return QIdentityProxyModel::data(index, role);
    const QDateTime modified = files->lastModified(mapToSource(index));
    if (!modified.isValid()) return QIdentityProxyModel::data(index, role);
    return QLocale(QLocale::Spanish, QLocale::Mexico).toString(modified, QLocale::ShortFormat);
  }
};

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent);
  configureFileDialog(dialog, request, save);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
  // The desktop's own dialog would speak the desktop's language; Qt's speaks ours.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!dialog.proxyModel()) dialog.setProxyModel(new SpanishDates(&dialog));
  dialog.setWindowTitle(request.title);
  if (!request.initialDir.isEmpty()) dialog.setDirectory(request.initialDir);
  const QString filter = qtFilterFromPairs(request.filter);
  if (!filter.isEmpty()) {
    dialog.setNameFilters(filter.split(";;"));
    const QString chosen = selectedFilter(request);
    if (!chosen.isEmpty()) dialog.selectNameFilter(chosen);
  }
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

StudioUi StudioUi::desktop() {
  StudioUi ui;
  ui.openFile = [](QWidget* parent, const FileDialogRequest& r) { return runFileDialog(parent, r, false); };
  ui.saveFile = [](QWidget* parent, const FileDialogRequest& r) { return runFileDialog(parent, r, true); };
  ui.showMessage = [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationName(), text);
  };
  ui.showError = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text);
  };
  ui.confirm = [](QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QApplication::applicationName(), text) == QMessageBox::Yes;
  };
  ui.askSave = [](QWidget* parent, const QString& text) {
    const auto answer = QMessageBox::question(parent, QApplication::applicationName(), text,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save) return SaveAnswer::Save;
    if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
  };
  ui.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  ui.execModal = [](QDialog& dialog) { dialog.exec(); };
  return ui;
}

}  // namespace fe::studio
