#pragma once
// Where in the layout a value of the generated document came from. A check that runs on the
// document (the tax authority's rules) names an XPath; the host fixes its data in the layout, so
// the error names the line and segment as the generator's own errors do ("La linea N del codigo
// C", lines counted from 0).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe::generator {

struct LayoutPlace {
  int lineIndex = 0;           // as the generator counts lines (from 0)
  std::string code;            // segment 0 of that line, as written
  std::vector<int> segments;   // the segments holding the value (several when equal values repeat)
};

// One step of a node path as libxml2's xmlGetNodePath writes it: "cfdi:Concepto[2]" is the name
// "cfdi:Concepto" (prefix kept) at position 2 among its namesakes; no position means 1.
struct PathStep {
  std::string name;
  size_t position = 1;
};

// The element steps of `xpath`, and in `attribute` the name after its final "/@" (empty without).
std::vector<PathStep> splitNodePath(std::string_view xpath, std::string& attribute);

// The line that made the element of `xpath` ("/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/
// @Importe", as libxml2's xmlGetNodePath writes it) and the segments of that line equal to `value`
// (UTF-8; empty or absent: none). Nothing when no record of the layout made that element.
std::optional<LayoutPlace> layoutPlaceOf(std::string_view xpath, const std::optional<std::string>& value,
                                         std::string_view layoutText);

// "La linea 7 del codigo 130, segmento 5" (or "segmentos 5 y 8", or only the line), in the words
// of the generator's layout errors.
std::string describeLayoutPlace(const LayoutPlace& place);

}  // namespace fe::generator
