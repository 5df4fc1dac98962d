#include "generator/segments.h"

namespace fe::generator {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c != '\r' && c != '\n') {
      ++pos;
      continue;
    }
    lines.push_back(text.substr(start, pos - start));
    pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    start = pos;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

namespace {

// Reads the quoted segment that starts at line[pos] (the opening quote); returns the position
// behind the closing quote, or the line's end when there is none.
size_t readQuoted(std::string_view line, size_t pos, std::string& out) {
  ++pos;
  while (pos < line.size()) {
    if (line[pos] == '"') {
      if (pos + 1 < line.size() && line[pos + 1] == '"') {
        out.push_back('"');
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    out.push_back(line[pos++]);
  }
  // Never closed: the rest of the line without its last character.
  if (!out.empty()) out.pop_back();
  return pos;
}

}  // namespace

std::vector<std::string> splitSegments(std::string_view line) {
  std::vector<std::string> segments;
  size_t pos = 0;
  while (pos < line.size()) {
    std::string segment;
    if (line[pos] == '"') {
      pos = readQuoted(line, pos, segment);
    } else {
      const size_t end = line.find('|', pos);
      const size_t stop = end == std::string_view::npos ? line.size() : end;
      segment.assign(line, pos, stop - pos);
      pos = stop;
    }
    segments.push_back(std::move(segment));
    if (pos < line.size() && line[pos] == '|') {
      ++pos;
      if (pos == line.size()) segments.emplace_back();  // a final "|" ends with an empty segment
    }
  }
  return segments;
}

}  // namespace fe::generator
