#include "studio_run.h"

#include "studio/design_module33.h"
#include "studio/design_module40.h"
#include "studio/designer_window.h"
#include "studio/studio_settings.h"
#include "studio/template_document.h"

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

Run::Run(bool cfdi40, const QString& sample, const QString& templatePath, bool freshPreferences) {
  using namespace fe::studio;
  if (cfdi40) module = std::make_unique<DesignModule40>(nullptr, ui, studioFolder().toStdString());
  else module = std::make_unique<DesignModule33>(nullptr, ui, studioFolder().toStdString());
  module->CargaPlantilla(templatePath.toStdString());
  module->loadSample(sample.toStdString());
  module->setDesignRunParameter();
  if (freshPreferences) {
    StudioSettings::setZoom(1.0);
    StudioSettings::setDesignerGeometry({});
    StudioSettings::setDesignerSplitter({});
  }
  designer = std::make_unique<DesignerWindow>(*module);
}

fe::report::Report& Run::report() { return designer->document().report(); }

QStringList changedLines(const QString& before, const QString& after) {
  const QStringList a = before.split('\n'), b = after.split('\n');
  if (a.size() != b.size()) return {QString("%1 lines became %2").arg(a.size()).arg(b.size())};
  QStringList changed;
  for (int i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) changed << b[i];
  return changed;
}
