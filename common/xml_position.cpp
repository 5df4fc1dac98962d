#include "common/xml_position.h"

#include <algorithm>

namespace fe {

TextPosition positionAt(std::string_view text, std::ptrdiff_t offset) {
  const size_t end = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(0, offset)), text.size());
  TextPosition at;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

std::string notValidXmlAt(std::string_view text, std::ptrdiff_t offset, const std::string& what) {
  const TextPosition at = positionAt(text, offset);
  return "no es XML válido (línea " + std::to_string(at.line) + ", columna " + std::to_string(at.column) + "): " + what;
}

}  // namespace fe
