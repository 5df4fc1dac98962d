#include "common/error.h"
#include "report/render/layout_internal.h"

namespace fe::report::detail {

PrintContext::PrintContext(Report& r, DataProvider& data, const PrintHandlers& handlers, const LayoutOptions& o,
                           TextShaper& s)
    : report(r), shaper(s), options(o), data_(data), handlers_(handlers) {
  collectSums(report.pageHeader);
  collectSums(report.pageFooter);
  collectSums(report.body);
}

void PrintContext::collectSums(Band& band) {
  for (auto& c : band.components) {
    if (c.kind == ComponentKind::DBCalc) sums_.push_back(&c);
    if (c.subReport) collectSums(c.subReport->section);
  }
}

void PrintContext::collectSums(Section& section) {
  for (Band* b : {&section.title, &section.columnHeader, &section.detail, &section.summary}) collectSums(*b);
  for (auto& g : section.groups) {
    collectSums(g.header);
    collectSums(g.footer);
  }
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
    if (value->type == FieldValue::Type::Number || value->type == FieldValue::Type::Integer)
      values_[c] += value->number;
  }
}

void PrintContext::resetSums(ResetOn scope, const std::string& group) {
  for (Component* c : sums_)
    if (c->resetOn == scope && (scope != ResetOn::Group || c->resetGroup == group)) values_[c] = 0;
}

double PrintContext::sum(const Component& c) const {
  auto it = values_.find(&c);
  return it == values_.end() ? 0 : it->second;
}

}  // namespace fe::report::detail
