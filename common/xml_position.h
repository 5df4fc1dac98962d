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

// The same wording where the parser gives the line and column itself (libxml2).
std::string notValidXmlAt(TextPosition at, const std::string& what);

// What an XML library says of the fault, in its own (English) words, marked as the library's so
// that it follows our Spanish sentence without passing for ours: libxml2 dice: "…".
std::string xmlLibrarySays(std::string_view library, std::string_view message);

}  // namespace fe
