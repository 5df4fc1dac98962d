#include "studio_test_support.h"

#include "studio/designer_window.h"

#include <QTest>

fe::studio::StudioUi ScriptedUi::ui() {
  fe::studio::StudioUi ui;
  ui.openFile = [this](QWidget*, const fe::studio::FileDialogRequest& request) -> std::optional<QString> {
    openRequests << request;
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  };
  ui.saveFile = [this](QWidget*, const fe::studio::FileDialogRequest&) -> std::optional<QString> {
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  };
  ui.showMessage = [this](QWidget*, const QString& text) { messages << text; };
  ui.showError = [this](QWidget*, const QString& text) { errors << text; };
  ui.confirm = [this](QWidget*, const QString& text) {
    questions << text;
    return confirmAnswer;
  };
  ui.askSave = [this](QWidget*, const QString& text) {
    questions << text;
    if (saveQuestionAnswers.empty()) return fe::studio::SaveAnswer::Cancel;
    auto answer = saveQuestionAnswers.front();
    saveQuestionAnswers.pop_front();
    return answer;
  };
  ui.openUrl = [this](const QString& url) { openedUrls << url; };
  ui.execModal = [this](QDialog& dialog) {
    ++designersShown;
    if (insideDesigner) insideDesigner(static_cast<fe::studio::DesignerWindow&>(dialog));
  };
  return ui;
}

QString samplePath(const char* name) { return QString(FE_SOURCE_DIR "/resources/samples/") + name; }
QString studioFolder() { return QString(FE_STUDIO_DIR); }
