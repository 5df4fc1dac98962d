#include "common/error.h"
#include "report/render/layout_internal.h"
#include "report/render/report_walk.h"

#include <algorithm>

namespace fe::report::detail {

PrintContext::PrintContext(Report& r, DataProvider& data, const PrintHandlers& handlers, const LayoutOptions& o,
                           TextShaper& s)
    : report(r), shaper(s), options(o), data_(data), handlers_(handlers) {
  forEachComponent(report, [this](Component& c) {
    if (c.kind == ComponentKind::DBCalc) sums_.push_back(&c);
  });
}

void PrintContext::fail(const Component* c, const std::string& what) const {
  std::string where = "La plantilla \"" + report.sourceFile + "\"";
  if (c) where += ", componente \"" + c->name + "\"";
  raise(kind::ETemplateError, where + ": " + what);
}

DataPipeline& PrintContext::pipeline(const std::string& name, const Component* user) {
  DataPipeline* p = data_.pipeline(name);
  if (!p) fail(user, "la tabla \"" + name + "\" no existe");
  return *p;
}

FieldValue PrintContext::fieldValue(const Component& c) {
  auto value = pipeline(c.pipeline, &c).field(c.field);
  if (!value) fail(&c, "el campo \"" + c.field + "\" no existe en la tabla \"" + c.pipeline + "\"");
  return *value;
}

void PrintContext::firePrintEvent(Component& c) {
  if (c.onPrint.empty()) return;
  auto it = handlers_.find(c.onPrint);
  if (it == handlers_.end()) fail(&c, "el evento \"" + c.onPrint + "\" no existe");
  it->second(c);
}

// Page sums only count a record once its band has landed on the page, so the page whose footer
// shows the sum is the page that shows the records; report and group sums count it before its band
// is laid out, so a sum inside the detail band includes the record it stands beside.
void PrintContext::addRecord(DataPipeline& p, bool pageLevel) {
  for (Component* c : sums_) {
    if ((c->resetOn == ResetOn::Page) != pageLevel) continue;
    if (c->pipeline != p.componentName() && c->pipeline != p.userName()) continue;
    auto value = p.field(c->field);
    if (!value) fail(c, "el campo \"" + c->field + "\" no existe en la tabla \"" + c->pipeline + "\"");
    const bool numeric = value->type == FieldValue::Type::Number || value->type == FieldValue::Type::Integer;
    Running& running = values_[c];
    // A count counts records; the other calculations look at numbers only.
    if (c->calc == CalcKind::Count) {
      ++running.count;
      continue;
    }
    if (!numeric) continue;
    running.minimum = running.count == 0 ? value->number : std::min(running.minimum, value->number);
    running.maximum = running.count == 0 ? value->number : std::max(running.maximum, value->number);
    running.sum += value->number;
    ++running.count;
  }
}

void PrintContext::resetSums(ResetOn scope, const std::string& group) {
  for (Component* c : sums_)
    if (c->resetOn == scope && (scope != ResetOn::Group || c->resetGroup == group)) values_[c] = {};
}

double PrintContext::sum(const Component& c) const {
  auto it = values_.find(&c);
  if (it == values_.end()) return 0;
  const Running& r = it->second;
  switch (c.calc) {
    case CalcKind::Sum:
      return r.sum;
    case CalcKind::Count:
      return static_cast<double>(r.count);
    case CalcKind::Average:
      return r.count ? r.sum / static_cast<double>(r.count) : 0;
    case CalcKind::Minimum:
      return r.minimum;
    case CalcKind::Maximum:
      return r.maximum;
  }
  return r.sum;
}

}  // namespace fe::report::detail
