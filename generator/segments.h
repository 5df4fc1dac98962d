#pragma once
// Splitting a layout text into lines, and a line into its "|"-separated segments.
#include <string>
#include <string_view>
#include <vector>

namespace fe::generator {

// Lines end at CR, at LF or at the pair CR LF (one break). A break at the very end adds no empty
// line; an empty line between two others is a line of its own. The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

// Segments of one line, "|" the only delimiter, nothing trimmed. A segment that begins with a
// double quote runs to the next single double quote, a doubled one standing for one; what follows
// the closing quote up to the next "|" is a further segment. A quoted segment that is never closed
// takes the rest of the line except its last character. Two adjacent delimiters give an empty
// segment, a final "|" a final empty segment; an empty line has no segments.
std::vector<std::string> splitSegments(std::string_view line);

}  // namespace fe::generator
