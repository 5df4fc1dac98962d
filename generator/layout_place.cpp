#include "generator/layout_place.h"

#include "common/encoding.h"
#include "common/error.h"
#include "generator/record_code.h"
#include "generator/segments.h"

#include <cstdlib>

namespace fe::generator {
namespace {

// The elements a record makes, by the nearest element above that a record made (its scope): the
// n-th element of a name is the n-th line of its record within the lines of the enclosing record.
// The containers below are made with what they hold and keep the scope; any other element (a
// stamp, a complement no rule reads here) has no line to name.
struct MadeBy {
  const char* scope;
  const char* element;
  int code;
};
constexpr MadeBy kMadeBy[] = {
    {"", "Comprobante", 100},
    {"Comprobante", "InformacionGlobal", 105},
    {"Comprobante", "Emisor", 120},
    {"Comprobante", "Receptor", 130},
    {"Comprobante", "Concepto", 1000},
    {"Concepto", "Traslado", 1010},
    {"Concepto", "Retencion", 1020},
    {"Concepto", "InformacionAduanera", 1030},
    {"Concepto", "CuentaPredial", 1040},
    {"Concepto", "ACuentaTerceros", 1050},
    {"Concepto", "Parte", 1900},
    {"Comprobante", "Retencion", 2000},
    {"Comprobante", "Traslado", 2010},
    {"Comprobante", "Pagos", 3301},
    {"Pagos", "Totales", 3310},
    {"Pagos", "Pago", 3302},
    {"Pago", "DoctoRelacionado", 3303},
    {"DoctoRelacionado", "RetencionDR", 3311},
    {"DoctoRelacionado", "TrasladoDR", 3312},
    {"Pago", "RetencionP", 3313},
    {"Pago", "TrasladoP", 3314},
    // Attributes of a container that a record of their own writes: the document's tax totals.
    {"Comprobante", "@TotalImpuestosRetenidos", 2001},
    {"Comprobante", "@TotalImpuestosTrasladados", 2011},
};

constexpr std::string_view kContainers[] = {"Conceptos",    "Impuestos",     "Traslados",   "Retenciones",
                                            "Complemento",  "ImpuestosDR",   "TrasladosDR", "RetencionesDR",
                                            "ImpuestosP",   "TrasladosP",    "RetencionesP"};

bool isContainer(std::string_view name) {
  for (std::string_view container : kContainers)
    if (name == container) return true;
  return false;
}

struct Line {
  int code;
  std::vector<std::string> segments;  // UTF-8, as the generator reads them
};

// The n-th line (from 1) with `code` in [first, last), or -1.
int nthLine(const std::vector<Line>& lines, int code, size_t n, int first, int last) {
  for (int i = first; i < last; ++i)
    if (lines[static_cast<size_t>(i)].code == code && --n == 0) return i;
  return -1;
}

// The end of a record's lines: the next line of the same record, or the end of the enclosing ones.
int scopeEnd(const std::vector<Line>& lines, int line, int last) {
  for (int i = line + 1; i < last; ++i)
    if (lines[static_cast<size_t>(i)].code == lines[static_cast<size_t>(line)].code) return i;
  return last;
}

std::string_view localName(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::vector<PathStep> splitNodePath(std::string_view xpath, std::string& attribute) {
  std::vector<PathStep> steps;
  attribute.clear();
  for (size_t start = 0; start < xpath.size();) {
    size_t end = xpath.find('/', start);
    if (end == std::string_view::npos) end = xpath.size();
    std::string_view step = xpath.substr(start, end - start);
    start = end + 1;
    if (step.empty()) continue;
    if (step[0] == '@') {
      attribute = std::string(step.substr(1));
      break;
    }
    PathStep parsed;
    if (size_t bracket = step.find('['); bracket != std::string_view::npos) {
      parsed.position = std::strtoul(std::string(step.substr(bracket + 1)).c_str(), nullptr, 10);
      step = step.substr(0, bracket);
    }
    parsed.name = std::string(step);
    steps.push_back(std::move(parsed));
  }
  return steps;
}

std::optional<LayoutPlace> layoutPlaceOf(std::string_view xpath, const std::optional<std::string>& value,
                                         std::string_view layoutText) {
  std::vector<Line> lines;
  for (std::string_view text : splitLines(layoutText)) {
    std::vector<std::string> segments = splitSegments(cp1252ToUtf8(text));
    const int code = segments.empty() ? kNoRecordCode : readRecordCode(segments[0]);
    lines.push_back({code, std::move(segments)});
  }
  std::string attribute;
  std::string scope;  // the element that the current line made
  int line = -1, first = 0, last = static_cast<int>(lines.size());
  for (const PathStep& step : splitNodePath(xpath, attribute)) {
    const std::string_view name = localName(step.name);
    const MadeBy* made = nullptr;
    for (const MadeBy& m : kMadeBy)
      if (scope == m.scope && name == m.element) made = &m;
    if (!made && isContainer(name)) continue;
    if (!made) return std::nullopt;
    line = nthLine(lines, made->code, step.position, first, last);
    if (line < 0) return std::nullopt;
    scope = std::string(name);
    first = line;
    last = scopeEnd(lines, line, last);
  }
  for (const MadeBy& m : kMadeBy)
    if (scope == m.scope && m.element == "@" + attribute) line = nthLine(lines, m.code, 1, first, last);
  if (line < 0) return std::nullopt;
  const Line& found = lines[static_cast<size_t>(line)];
  LayoutPlace place{line, found.segments.empty() ? std::string() : found.segments[0], {}};
  if (value && !value->empty())
    for (size_t s = 1; s < found.segments.size(); ++s)
      if (found.segments[s] == *value) place.segments.push_back(static_cast<int>(s));
  return place;
}

std::string describeLayoutPlace(const LayoutPlace& place) {
  std::string text = format("La linea %d del codigo %s", place.lineIndex, place.code.c_str());
  if (place.segments.empty()) return text;
  text += place.segments.size() == 1 ? ", segmento " : ", segmentos ";
  for (size_t i = 0; i < place.segments.size(); ++i) {
    if (i > 0) text += i + 1 == place.segments.size() ? " y " : ", ";
    text += std::to_string(place.segments[i]);
  }
  return text;
}

}  // namespace fe::generator
