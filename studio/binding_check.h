#pragma once
// Whether a data component's binding can print over the module's data: its pipeline exists (by
// component or user name) and has its field. The canvas marks components that fail, so that a
// template's bad fields are found where they are, all of them, before the preview stops at the
// first.

#include "report/render/report_model.h"

#include <QString>

namespace fe::report {
class ReportData;
}

namespace fe::studio {

// Empty when the component prints (or binds nothing); otherwise what is wrong, in Spanish.
QString bindingProblem(fe::report::ReportData& data, const fe::report::Component& component);

}  // namespace fe::studio
