#pragma once
// JSON output of the commands (validate --json, status --json).
#include <string>

namespace fe::cli {

// Text for a JSON document: quoted, with the characters JSON requires escaped.
std::string jsonString(const std::string& text);

}  // namespace fe::cli
