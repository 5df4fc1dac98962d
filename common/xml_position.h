#pragma once
// Where in an XML text a parser stopped or a node starts, for error messages. Parsers report a
// byte offset; people look for a line and a column.
#include <cstddef>
#include <string>
#include <string_view>

namespace fe {

struct TextPosition {
  size_t line = 1;    // from 1
  size_t column = 1;  // from 1, in bytes
};

// The line and column of the byte at `offset` (an offset past the end stands for the end; a
// negative one for the start).
TextPosition positionAt(std::string_view text, std::ptrdiff_t offset);

// "no es XML válido (línea L, columna C): what": the one wording of an XML text that does not
// parse, or holds what XML forbids, at `offset`. Callers put the name of the text in front.
std::string notValidXmlAt(std::string_view text, std::ptrdiff_t offset, const std::string& what);

}  // namespace fe
