#include "report/render/placement_check.h"

#include "report/render/report_walk.h"

#include <cstdio>

namespace fe::report {

namespace {

// Tenths of a millimetre are how templates are written; rounding must not make a warning.
constexpr double kTolerance = 0.05;

std::string millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void checkBand(const Report& report, const Band& band, double width, std::vector<std::string>& out) {
  for (const Component& c : band.components) {
    std::string where;
    if (c.x < -kTolerance || c.y < -kTolerance) where = "empieza antes del borde de su banda";
    else if (c.x + c.width > width + kTolerance)
      where = "termina en " + millimetres(c.x + c.width) + " mm, fuera del ancho imprimible (" + millimetres(width) +
              " mm)";
    else if (c.y > band.height + kTolerance)
      where = "empieza en " + millimetres(c.y) + " mm, debajo de su banda (" + millimetres(band.height) +
              " mm de alto)";
    if (!where.empty())
      out.push_back("La plantilla \"" + report.sourceFile + "\": el componente \"" + c.name + "\" " + where +
                    "; no se imprime donde está.");
    if (c.subReport)
      forEachBand(static_cast<const Section&>(c.subReport->section),
                  [&](const Band& inner) { checkBand(report, inner, width, out); });
  }
}

}  // namespace

std::vector<std::string> misplacedComponents(const Report& report) {
  const double pageWidth = report.page.landscape ? report.page.height : report.page.width;
  const double width = pageWidth - report.page.marginLeft - report.page.marginRight;
  std::vector<std::string> out;
  const auto visit = [&](const Band& band) { checkBand(report, band, width, out); };
  if (report.hasPageHeader) visit(report.pageHeader);
  forEachBand(report.body, visit);
  if (report.hasPageFooter) visit(report.pageFooter);
  return out;
}

}  // namespace fe::report
