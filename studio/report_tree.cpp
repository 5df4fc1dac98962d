/*
 * Lists a report's bands in print order: page header, then the body section's bands, then page
 * footer. Each section gives its title, column header, group headers in order, detail, group
 * footers in reverse order and summary. Each band is followed by the sections of the subreports it
 * holds, one depth deeper. Every locator is a chain of lambdas that starts from the report root
 * and captures indexes and component names rather than pointers, so it can run against another
 * copy. The remaining helpers find a component's band, clamp component geometry to the page and
 * band, and pick unused component names.
 */
#include "studio/report_tree.h"

#include <algorithm>
#include <set>

namespace fe::studio {

using namespace fe::report;

namespace {

using Locator = std::function<Section*(Report&)>;

// 0 gives title, 1 column header, 2 detail; any other value gives summary.
Band* sectionBand(Section& s, int which) {
  switch (which) {
    case 0:
      return &s.title;
    case 1:
      return &s.columnHeader;
    case 2:
      return &s.detail;
    default:
      return &s.summary;
  }
}

void addSection(std::vector<BandSlot>& out, Report& report, const Locator& section, const QString& prefix, int depth);

void addSubreportsOf(std::vector<BandSlot>& out, Report& report, Band& band, int depth) {
  for (auto& c : band.components) {
    if (!c.subReport) continue;
    const std::string name = c.name;
    // The subreport is found again by component name on each call. The result is null when that
    // component is missing from the copy or no longer holds a subreport.
    Locator inner = [name](Report& r) -> Section* {
      Component* sub = r.findComponent(name);
      return sub && sub->subReport ? &sub->subReport->section : nullptr;
    };
    // The prefix is only this component's user name (or its component name), such as "SubReport1 ·
    // "; a deeper subreport does not repeat its outer prefix.
    addSection(out, report, inner, QString::fromStdString(c.userName.empty() ? c.name : c.userName) + " · ", depth + 1);
  }
}

void addBand(std::vector<BandSlot>& out, Report& report, const QString& caption, int depth,
             std::function<Band*(Report&)> locate, const std::string& pipeline) {
  Band* band = locate(report);
  // A band that cannot be located adds no slot, and its subreports are skipped too.
  if (!band) return;
  out.push_back({caption, depth, pipeline, locate});
  addSubreportsOf(out, report, *band, depth);
}

void addSection(std::vector<BandSlot>& out, Report& report, const Locator& section, const QString& prefix, int depth) {
  Section* s = section(report);
  if (!s) return;
  auto slot = [section](int which) {
    return [section, which](Report& r) -> Band* {
      Section* found = section(r);
      return found ? sectionBand(*found, which) : nullptr;
    };
  };
  // A section without its own pipeline takes the body's pipeline, not the enclosing section's.
  const std::string pipeline = s->pipeline.empty() ? report.body.pipeline : s->pipeline;
  if (s->hasTitle) addBand(out, report, prefix + "Título", depth, slot(0), pipeline);
  if (s->hasColumnHeader) addBand(out, report, prefix + "Encabezado de columnas", depth, slot(1), pipeline);
  const size_t groups = s->groups.size();
  for (size_t g = 0; g < groups; ++g) {
    addBand(
        out, report, prefix + "Grupo " + QString::fromStdString(s->groups[g].name) + " · encabezado", depth,
        [section, g](Report& r) -> Band* {
          Section* found = section(r);
          // The bounds check makes the locator return null in a copy that has fewer groups.
          return found && g < found->groups.size() ? &found->groups[g].header : nullptr;
        },
        pipeline);
  }
  addBand(out, report, prefix + "Detalle", depth, slot(2), pipeline);
  // The test runs before the decrement, so the loop visits groups-1 down to 0 and stops without
  // wrapping. For groups A and B, the footers come out B then A.
  for (size_t g = groups; g-- > 0;) {
    addBand(
        out, report, prefix + "Grupo " + QString::fromStdString(s->groups[g].name) + " · pie", depth,
        [section, g](Report& r) -> Band* {
          Section* found = section(r);
          return found && g < found->groups.size() ? &found->groups[g].footer : nullptr;
        },
        pipeline);
  }
  if (s->hasSummary) addBand(out, report, prefix + "Resumen", depth, slot(3), pipeline);
}

}  // namespace

std::vector<BandSlot> bandSlots(Report& report) {
  std::vector<BandSlot> out;
  if (report.hasPageHeader)
    addBand(
        out, report, "Encabezado de página", 0, [](Report& r) { return &r.pageHeader; }, report.body.pipeline);
  addSection(
      out, report, [](Report& r) { return &r.body; }, QString(), 0);
  if (report.hasPageFooter)
    addBand(
        out, report, "Pie de página", 0, [](Report& r) { return &r.pageFooter; }, report.body.pipeline);
  return out;
}

Band* bandHolding(Report& report, const std::string& componentName) {
  // The slot list is rebuilt on each call, and the first band that directly lists the name is
  // returned.
  for (const BandSlot& slot : bandSlots(report)) {
    Band* band = slot.locate(report);
    for (const Component& c : band->components)
      if (c.name == componentName) return band;
  }
  return nullptr;
}

double printableWidth(const Report& report) {
  return report.page.width - report.page.marginLeft - report.page.marginRight;
}

void keepInside(Component& c, const Band& band, double pageWidth) {
  // Width and height shrink first, so the clamp's upper bound below is never negative. For a
  // printable width of 190, a component 200 wide ends up 190 wide at x 0.
  c.width = std::min(c.width, std::max(0.0, pageWidth));
  c.height = std::min(c.height, std::max(0.0, band.height));
  c.x = std::clamp(c.x, 0.0, std::max(0.0, pageWidth - c.width));
  c.y = std::clamp(c.y, 0.0, std::max(0.0, band.height - c.height));
}

std::string freeComponentName(Report& report, const std::string& prefix) {
  std::set<std::string> used;
  forEachComponent(report, [&used](Component& c) { used.insert(c.name); });
  // Numbering starts at 1. For example, with prefix1 and prefix3 in use, the result is prefix2.
  for (int n = 1;; ++n) {
    std::string candidate = prefix + std::to_string(n);
    if (!used.count(candidate)) return candidate;
  }
}

void nameUnnamedComponents(Report& report) {
  std::vector<Component*> unnamed;
  // Pointers are collected before any naming. Each call to freeComponentName walks the report
  // again, so it sees the names given earlier in the loop and no two unnamed components get the
  // same name.
  forEachComponent(report, [&unnamed](Component& c) {
    if (c.name.empty()) unnamed.push_back(&c);
  });
  for (Component* c : unnamed) {
    c->name = freeComponentName(report, "ppComponente");
    // A component with no user name is given its new component name as one.
    if (c->userName.empty()) c->userName = c->name;
  }
}

}  // namespace fe::studio
