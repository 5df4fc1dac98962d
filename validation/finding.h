#pragma once
// What `formatengine validate` reports: one finding per fault, with a stable code that programs
// can rely on, the place in the document (an XPath, with the line when known) and a message in
// Spanish for people.
#include <string>
#include <vector>

namespace fe::validation {

struct Finding {
  std::string code;
  std::string place;
  std::string message;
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
