#pragma once
// A design run opened directly on a module, for tests that work inside the designer. Included
// where moc does not look (the report headers use C++20 that it cannot parse).

#include "studio/design_module.h"
#include "studio/designer_window.h"
#include "studio_test_support.h"

#include <memory>

// A designer on a module with a template and a sample loaded, as a design run opens it.
struct Run {
  ScriptedUi script;
  fe::studio::StudioUi ui = script.ui();
  std::unique_ptr<fe::studio::DesignModule> module;
  std::unique_ptr<fe::studio::DesignerWindow> designer;

  // With `freshPreferences`, the designer starts as on a first run (100 %, default window and
  // panels): the tests point at bands in pixels, and these preferences outlive a run.
  Run(bool cfdi40, const QString& sample, const QString& templatePath, bool freshPreferences = true);
  fe::report::Report& report();
};

// The lines of `after` that differ from `before`, or a note saying that lines came or went.
QStringList changedLines(const QString& before, const QString& after);
