#include "report/render/report_model.h"

#include "report/render/report_walk.h"

namespace fe::report {

Report cloneReport(const Report& report) {
  Report copy = report;
  // Components are copied by value, subreports are shared pointers: each subreport gets a copy of
  // its own before the walk goes down into it.
  forEachComponent(copy, [](Component& c) {
    if (c.subReport) c.subReport = std::make_shared<SubReport>(*c.subReport);
  });
  return copy;
}

Component* Report::findComponent(const std::string& componentName) {
  if (componentName.empty()) return nullptr;
  Component* found = nullptr;
  forEachComponent(*this, [&](Component& c) {
    if (c.name == componentName) found = &c;
    return found != nullptr;
  });
  return found;
}

ReportParameter* Report::findParameter(const std::string& parameterName) {
  for (auto& p : parameters)
    if (p.name == parameterName) return &p;
  return nullptr;
}

}  // namespace fe::report
