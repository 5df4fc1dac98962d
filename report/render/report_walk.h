#pragma once
// Walking a report's bands and components: the one place that knows which bands a section has
// and in which order they are visited, so that finding, copying, checking and summing all see the
// same report. Each walk takes the report (or a part of it) as const or not, and hands out
// references of the same constness.
#include "report/render/report_model.h"

#include <concepts>
#include <type_traits>

namespace fe::report {

template <class T, class Model>
concept ModelPart = std::same_as<std::remove_const_t<T>, Model>;

// Calls visit(band) for each band of the section, in this order: title, column header, detail,
// summary, then each group's header and footer. The bands of its subreports are not visited.
template <class SectionT, class Visit>
requires ModelPart<SectionT, Section>
void forEachBand(SectionT& section, Visit&& visit) {
  for (auto* band : {&section.title, &section.columnHeader, &section.detail, &section.summary}) visit(*band);
  for (auto& group : section.groups) {
    visit(group.header);
    visit(group.footer);
  }
}

namespace walk_detail {

// A visitor may return nothing (visit everything) or a bool (true: stop here).
template <class Visit, class C>
bool visitStops(Visit& visit, C& component) {
  if constexpr (std::is_void_v<std::invoke_result_t<Visit&, C&>>) {
    visit(component);
    return false;
  } else {
    return static_cast<bool>(visit(component));
  }
}

template <class PartT, class Visit>
bool walk(PartT& part, Visit& visit) {
  if constexpr (ModelPart<PartT, Band>) {
    // A const walk stays const inside subreports too, though they are held by shared pointers.
    using SectionT = std::conditional_t<std::is_const_v<PartT>, const Section, Section>;
    for (auto& c : part.components) {
      if (visitStops(visit, c)) return true;
      if (c.subReport && walk(static_cast<SectionT&>(c.subReport->section), visit)) return true;
    }
    return false;
  } else if constexpr (ModelPart<PartT, Section>) {
    bool stopped = false;
    forEachBand(part, [&](auto& band) { stopped = stopped || walk(band, visit); });
    return stopped;
  } else {
    static_assert(ModelPart<PartT, Report>);
    return walk(part.pageHeader, visit) || walk(part.pageFooter, visit) || walk(part.body, visit);
  }
}

}  // namespace walk_detail

// Calls visit(component) for every component of a report, section or band, subreports included:
// a subreport component comes right before the components of its own bands. The report's page
// header and page footer come before its body. When visit returns a bool, true ends the walk;
// the walk then returns true.
template <class PartT, class Visit>
requires ModelPart<PartT, Report> || ModelPart<PartT, Section> || ModelPart<PartT, Band>
bool forEachComponent(PartT& part, Visit&& visit) { return walk_detail::walk(part, visit); }

}  // namespace fe::report
