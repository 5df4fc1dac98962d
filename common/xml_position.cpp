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
  return notValidXmlAt(positionAt(text, offset), what);
}

std::string notValidXmlAt(TextPosition at, const std::string& what) {
  return "no es XML válido (línea " + std::to_string(at.line) + ", columna " + std::to_string(at.column) + "): " + what;
}

std::string xmlLibrarySays(std::string_view library, std::string_view message) {
  // libxml2 ends its messages with a line break.
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.remove_suffix(1);
  return std::string(library) + " dice: \"" + std::string(message) + "\"";
}

}  // namespace fe
