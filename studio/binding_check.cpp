/*
 * Says why a data text, memo or calc component cannot print. The pipeline is looked up by
 * component name, then by user name, and its dataset must hold the field.
 */
#include "studio/binding_check.h"

#include "report/data/dataset.h"
#include "report/data/report_data.h"

namespace fe::studio {

using fe::report::ComponentKind;

QString bindingProblem(fe::report::ReportData& data, const fe::report::Component& c) {
  if (c.kind != ComponentKind::DBText && c.kind != ComponentKind::DBMemo && c.kind != ComponentKind::DBCalc) return {};
  const fe::report::Pipeline* pipeline = data.findPipeline(c.pipeline);
  // A component that names its pipeline by user name is accepted as well.
  if (!pipeline) pipeline = data.findPipelineByUserName(c.pipeline);
  if (!pipeline) return "La tabla \"" + QString::fromStdString(c.pipeline) + "\" no existe";
  if (!pipeline->dataset().findField(c.field))
    return "El campo \"" + QString::fromStdString(c.field) + "\" no existe en la tabla \"" +
           QString::fromStdString(pipeline->userName) + "\"";
  return {};
}

}  // namespace fe::studio
