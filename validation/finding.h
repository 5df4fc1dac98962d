#pragma once
// What `formatengine validate` reports: one finding per fault, with a stable code that programs
// can rely on, the place in the document (an XPath, with the line when known) and a message in
// Spanish for people; faults that a published rule names carry its official code too.
#include <string>
#include <vector>

namespace fe::validation {

struct Finding {
  std::string code;
  std::string place;
  std::string message;
  // The tax authority's code for the same fault (CFDI40160, CRP20238), when a published rule
  // names it; empty for faults of our own (schema, seal).
  std::string official = {};
  // A warning says what could not be checked; it leaves the document valid.
  bool warning = false;
};

using Findings = std::vector<Finding>;

// True when no finding is more than a warning.
inline bool isValid(const Findings& findings) {
  for (const auto& finding : findings)
    if (!finding.warning) return false;
  return true;
}

}  // namespace fe::validation
