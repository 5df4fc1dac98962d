#include "studio/layout_edits.h"

#include <algorithm>

namespace fe::studio {

using namespace fe::report;

namespace {

Band* bandOf(Report& report, const std::vector<BandSlot>& bands, const std::string& name, Component** found) {
  for (const auto& slot : bands) {
    Band* band = slot.locate(report);
    if (!band) continue;
    for (auto& c : band->components)
      if (c.name == name) {
        *found = &c;
        return band;
      }
  }
  return nullptr;
}

// Whether `band` is one of the bands inside `c` (a subreport), at any depth: a subreport cannot
// be moved into itself.
bool holdsBand(const Component& c, const Band* band) {
  if (!c.subReport) return false;
  bool held = false;
  forEachBand(static_cast<const Section&>(c.subReport->section), [&](const Band& b) {
    held = held || &b == band || std::any_of(b.components.begin(), b.components.end(), [band](const Component& inner) {
             return holdsBand(inner, band);
           });
  });
  return held;
}

bool named(const ComponentNames& names, const Component& c) {
  return std::find(names.begin(), names.end(), c.name) != names.end();
}

}  // namespace

const char* defaultPrefix(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label:
      return "ppLabel";
    case ComponentKind::Memo:
      return "ppMemo";
    case ComponentKind::DBText:
      return "ppDBText";
    case ComponentKind::DBMemo:
      return "ppDBMemo";
    case ComponentKind::Image:
      return "ppImage";
    case ComponentKind::Line:
      return "ppLine";
    case ComponentKind::Rectangle:
      return "ppShape";
    case ComponentKind::SystemVariable:
      return "ppSystemVariable";
    case ComponentKind::DBCalc:
      return "ppDBCalc";
    case ComponentKind::SubReport:
      return "ppSubReport";
  }
  return "ppComponent";
}

Component newComponent(ComponentKind kind, const std::string& name) {
  Component c;
  c.kind = kind;
  c.name = c.userName = name;
  c.width = 30;
  c.height = 5;
  // As the template format has them: only memos wrap and grow unless told otherwise.
  c.wordWrap = kind == ComponentKind::Memo || kind == ComponentKind::DBMemo;
  switch (kind) {
    case ComponentKind::Label:
      c.text = name;
      break;
    case ComponentKind::Memo:
      c.text = name, c.height = 15, c.stretch = true;
      break;
    case ComponentKind::DBMemo:
      c.height = 15, c.stretch = true;
      break;
    case ComponentKind::DBCalc:
      c.align = Align::Right;
      break;
    case ComponentKind::Image:
      c.width = c.height = 25;
      break;
    case ComponentKind::Line:
      c.width = 50, c.height = 1;
      break;
    case ComponentKind::Rectangle:
      c.width = 50, c.height = 20;
      break;
    case ComponentKind::SubReport:
      c.width = 100, c.height = 10, c.stretch = true;
      c.subReport = std::make_shared<SubReport>();
      c.subReport->section.detail.height = 6;
      break;
    default:
      break;
  }
  return c;
}

void moveComponents(Report& r, const std::vector<BandSlot>& bands, const ComponentNames& names, double dx, double dy,
                    int targetSlot, const std::vector<double>& bandTops) {
  Band* target = targetSlot >= 0 ? bands[static_cast<size_t>(targetSlot)].locate(r) : nullptr;
  for (const std::string& name : names) {
    Component* c = nullptr;
    Band* band = bandOf(r, bands, name, &c);
    if (!band) continue;
    c->x += dx;
    c->y += dy;
    if (!target || target == band || holdsBand(*c, target)) {
      keepInside(*c, *band, printableWidth(r));
      continue;
    }
    size_t from = 0;
    while (from < bands.size() && bands[from].locate(r) != band) ++from;
    Component moved = *c;
    moved.y += bandTops[from] - bandTops[static_cast<size_t>(targetSlot)];
    keepInside(moved, *target, printableWidth(r));
    std::erase_if(band->components, [&name](const Component& k) { return k.name == name; });
    // Located again: removing from a band may have moved the target (a band of a subreport that
    // sits in the same band).
    target = bands[static_cast<size_t>(targetSlot)].locate(r);
    target->components.push_back(std::move(moved));
  }
}

void resizeComponents(Report& r, const std::vector<BandSlot>& bands, const ComponentNames& names, double dw,
                      double dh) {
  for (const std::string& name : names) {
    Component* c = nullptr;
    Band* band = bandOf(r, bands, name, &c);
    if (!band) continue;
    c->width = std::max(0.5, c->width + dw);
    c->height = std::max(0.5, c->height + dh);
    keepInside(*c, *band, printableWidth(r));
  }
}

void deleteComponents(Report& r, const std::vector<BandSlot>& bands, const ComponentNames& names) {
  for (const auto& slot : bands)
    if (Band* band = slot.locate(r))
      std::erase_if(band->components, [&names](const Component& c) { return named(names, c); });
}

int pasteTarget(Report& report, const std::vector<BandSlot>& bands, const std::string& firstSelected) {
  Component* c = nullptr;
  if (Band* band = firstSelected.empty() ? nullptr : bandOf(report, bands, firstSelected, &c))
    for (size_t i = 0; i < bands.size(); ++i)
      if (bands[i].locate(report) == band) return static_cast<int>(i);
  for (size_t i = 0; i < bands.size(); ++i)
    if (bands[i].depth == 0 && bands[i].caption == "Detalle") return static_cast<int>(i);
  return 0;
}

ComponentNames pasteComponents(Report& r, const BandSlot& band, const std::vector<Component>& copies, double offset) {
  ComponentNames pasted;
  for (Component c : copies) {
    c.name = freeComponentName(r, defaultPrefix(c.kind));
    c.userName = c.name;
    c.x += offset;
    c.y += offset;
    // A subreport's copy gets bands of its own, not the original's.
    if (c.subReport) {
      Report holder;
      holder.body.detail.components.push_back(c);
      c = cloneReport(holder).body.detail.components.front();
    }
    band.locate(r)->components.push_back(c);
    pasted.push_back(c.name);
  }
  return pasted;
}

bool alignComponents(Report& r, const ComponentNames& names, AlignEdge edge) {
  if (names.size() < 2) return false;
  const Component* anchor = r.findComponent(names.front());
  if (!anchor) return false;
  const Component reference = *anchor;
  for (size_t i = 1; i < names.size(); ++i) {
    Component* c = r.findComponent(names[i]);
    if (!c) continue;
    switch (edge) {
      case AlignEdge::Left:
        c->x = reference.x;
        break;
      case AlignEdge::Right:
        c->x = reference.x + reference.width - c->width;
        break;
      case AlignEdge::Top:
        c->y = reference.y;
        break;
      case AlignEdge::Bottom:
        c->y = reference.y + reference.height - c->height;
        break;
      case AlignEdge::Width:
        c->width = reference.width;
        break;
      case AlignEdge::Height:
        c->height = reference.height;
        break;
      case AlignEdge::CenterHorizontal:
        c->x = reference.x + (reference.width - c->width) / 2;
        break;
      case AlignEdge::CenterVertical:
        c->y = reference.y + (reference.height - c->height) / 2;
        break;
    }
    c->x = std::max(0.0, c->x);
    c->y = std::max(0.0, c->y);
  }
  return true;
}

bool distributeComponents(Report& r, const ComponentNames& names, bool horizontal) {
  struct Item {
    std::string name;
    double start, length;
  };
  std::vector<Item> items;
  for (const std::string& name : names)
    if (const Component* c = r.findComponent(name))
      items.push_back({c->name, horizontal ? c->x : c->y, horizontal ? c->width : c->height});
  if (items.size() < 3) return false;
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  double occupied = 0;
  for (const auto& item : items) occupied += item.length;
  const double span = items.back().start + items.back().length - items.front().start;
  const double gap = (span - occupied) / static_cast<double>(items.size() - 1);
  double at = items.front().start;
  for (const auto& item : items) {
    if (Component* c = r.findComponent(item.name)) (horizontal ? c->x : c->y) = std::max(0.0, at);
    at += item.length + gap;
  }
  return true;
}

void reorderComponents(Report& r, const std::vector<BandSlot>& bands, const ComponentNames& names, bool toFront) {
  for (const auto& slot : bands) {
    Band* band = slot.locate(r);
    if (!band) continue;
    auto selected = [&names](const Component& c) { return named(names, c); };
    if (toFront)
      std::stable_partition(band->components.begin(), band->components.end(),
                            [&](const Component& c) { return !selected(c); });
    else std::stable_partition(band->components.begin(), band->components.end(), selected);
  }
}

void resizeBand(Report& r, const BandSlot& slot, double dy) {
  Band* band = slot.locate(r);
  double lowest = 0;
  for (const auto& c : band->components) lowest = std::max(lowest, c.y + c.height);
  band->height = std::max({0.0, lowest, band->height + dy});
}

}  // namespace fe::studio
