#pragma once
// A StudioUi that answers dialogs from queues and records what the program showed, so that tests
// drive design runs without a person and without blocking on modal windows.

#include "studio/studio_ui.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace fe::studio {
class DesignerWindow;
}

struct ScriptedUi {
  std::deque<std::optional<QString>> openAnswers;  // nullopt: cancel
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<fe::studio::SaveAnswer> saveQuestionAnswers;
  bool confirmAnswer = false;
  QStringList messages, errors, questions, openedUrls;
  QList<fe::studio::FileDialogRequest> openRequests;
  int designersShown = 0;
  // Runs inside the "modal" designer; the designer is closed afterwards as by its close button.
  std::function<void(fe::studio::DesignerWindow&)> insideDesigner;

  fe::studio::StudioUi ui();
};

QString samplePath(const char* name);  // resources/samples/<name>
QString studioFolder();                // build/studio, where the transformation files are

