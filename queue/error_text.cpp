#include "queue/error_text.h"

#include <cstdio>

namespace fe::queue {

std::string cutErrorText(const std::string& text, const std::string& jobId) {
  if (text.size() <= kErrorTextLimit) return text;
  const std::string note =
      " [...] (texto cortado: " + std::to_string(text.size()) + " bytes en total; trabajo " + jobId + ")";
  size_t keep = note.size() < kErrorTextLimit ? kErrorTextLimit - note.size() : 0;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
  return text.substr(0, keep) + note;
}

std::string oneLogLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c != 0x7F) {
      line += static_cast<char>(c);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    line += escaped;
  }
  return line;
}

}  // namespace fe::queue
