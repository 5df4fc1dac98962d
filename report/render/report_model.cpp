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

}  // namespace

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
