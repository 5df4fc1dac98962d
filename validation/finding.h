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
};

using Findings = std::vector<Finding>;

}  // namespace fe::validation
