#pragma once
// The parsed form of a transformation file (format: docs/transformations.md).
//
//   <transformation dataset="cdsXML">
//     <rows select="Comprobante">                      one packet row per matching element
//       <text name="Version1" from="@Version"/>        a column and where its value comes from
//       <nested name="Concepto" select="Conceptos/Concepto"> ...columns... </nested>
//     </rows>
//   </transformation>

#include "report/data/data_packet.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fe::report {

// One step of a path: an element local name, optionally with a 1-based position among the
// siblings of that name ("text[2]": the second `text` child). Position 0: every such child.
struct PathStep {
  std::string name;
  int position = 0;
};

// A path of steps below a context element ("Complemento/Nomina/Emisor").
using ElementPath = std::vector<PathStep>;

struct LevelPlan;

struct ColumnPlan {
  PacketColumn column;                      // name, kind, width, scale (nested layout for Nested)
  ElementPath path;                         // elements below the row element; empty: the row element itself
  std::string attribute;                    // attribute local name; empty: the element's text
  // Text only: every distinct value of all the elements that match, in document order, joined
  // by `join` (two payroll complements of one receipt: both contracts), rather than the first.
  bool joinAll = false;
  std::string join;
  std::shared_ptr<const LevelPlan> nested;  // Nested only: how its rows are built
};

struct LevelPlan {
  ElementPath select;  // root level: from the document element (first step is its name)
  std::vector<ColumnPlan> columns;
  std::shared_ptr<const PacketLayout> layout;
};

struct TransformationPlan {
  std::string datasetName;
  LevelPlan root;
};

// Parses a transformation file's text. Throws ETransformError naming `fileName` and the line.
std::shared_ptr<const TransformationPlan> parseTransformationPlan(std::string_view xml, const std::string& fileName);
std::shared_ptr<const TransformationPlan> loadTransformationPlan(const std::string& path);

}  // namespace fe::report
