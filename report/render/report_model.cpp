#include "report/render/report_model.h"

namespace fe::report {
namespace {

Component* findInSection(Section& section, const std::string& name);

Component* findInBand(Band& band, const std::string& name) {
  for (auto& c : band.components) {
    if (c.name == name) return &c;
    if (c.subReport)
      if (Component* found = findInSection(c.subReport->section, name)) return found;
  }
  return nullptr;
}

Component* findInSection(Section& section, const std::string& name) {
  for (Band* band : {&section.title, &section.columnHeader, &section.detail, &section.summary})
    if (Component* found = findInBand(*band, name)) return found;
  for (auto& group : section.groups) {
    if (Component* found = findInBand(group.header, name)) return found;
    if (Component* found = findInBand(group.footer, name)) return found;
  }
  return nullptr;
}

void ownSubReportsOf(Section& section);

// Gives every subreport of the band a copy of its own (components are copied by value, subreports
// are shared pointers).
void ownSubReportsOf(Band& band) {
  for (auto& c : band.components) {
    if (!c.subReport) continue;
    c.subReport = std::make_shared<SubReport>(*c.subReport);
    ownSubReportsOf(c.subReport->section);
  }
}

void ownSubReportsOf(Section& section) {
  for (Band* band : {&section.title, &section.columnHeader, &section.detail, &section.summary})
    ownSubReportsOf(*band);
  for (auto& group : section.groups) {
    ownSubReportsOf(group.header);
    ownSubReportsOf(group.footer);
  }
}

}  // namespace

Report cloneReport(const Report& report) {
  Report copy = report;
  ownSubReportsOf(copy.pageHeader);
  ownSubReportsOf(copy.pageFooter);
  ownSubReportsOf(copy.body);
  return copy;
}

Component* Report::findComponent(const std::string& componentName) {
  if (componentName.empty()) return nullptr;
  if (Component* found = findInBand(pageHeader, componentName)) return found;
  if (Component* found = findInBand(pageFooter, componentName)) return found;
  return findInSection(body, componentName);
}

ReportParameter* Report::findParameter(const std::string& parameterName) {
  for (auto& p : parameters)
    if (p.name == parameterName) return &p;
  return nullptr;
}

}  // namespace fe::report
