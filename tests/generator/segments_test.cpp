// Line splitting, segment splitting with quotes, and record-code reading.
#include "generator/record_code.h"
#include "generator/segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fe::generator {
namespace {

using Strings = std::vector<std::string>;

Strings toStrings(const std::vector<std::string_view>& views) { return Strings(views.begin(), views.end()); }

TEST(SplitLinesTest, BreaksAtCrLfAndCrLfPairs) {
  const struct {
    std::string text;
    Strings lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},  // a final break adds no line
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},  // an empty line between two counts
      {"a\n\rb", {"a", "", "b"}},      // LF then CR: two breaks
      {"\r\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(toStrings(splitLines(c.text)), c.lines) << c.text;
}

TEST(SplitSegmentsTest, DelimitersAndQuotes) {
  const struct {
    const char* line;
    Strings segments;
  } cases[] = {
      {"", {}},
      {"100", {"100"}},
      {"1040|123|", {"1040", "123", ""}},  // a final "|" gives a final empty segment
      {"a||b", {"a", "", "b"}},
      {"|", {"", ""}},
      {" a | b ", {" a ", " b "}},         // nothing trimmed
      {"a|\"x|y\"|b", {"a", "x|y", "b"}},  // a quoted "|" is text
      {"a|\"say \"\"hi\"\"\"|b", {"a", "say \"hi\"", "b"}},
      {"a|\"Martillo\" de 16 oz|b", {"a", "Martillo", " de 16 oz", "b"}},  // text after the quote splits off
      {"a|\"open|end", {"a", "open|en"}},  // unclosed: rest of the line minus its last character
      {"a|\"", {"a", ""}},
      {"a|x\"y\"|b", {"a", "x\"y\"", "b"}},  // a quote inside a segment is ordinary
      {"a|\"\"|b", {"a", "", "b"}},
      {"a|\"q\"", {"a", "q"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitSegments(c.line), c.segments) << c.line;
}

TEST(RecordCodeTest, ReadsSegmentZero) {
  const struct {
    const char* segment;
    int code;
  } cases[] = {
      {"100", 100},  {"0100", 100},           {" 100", 100},           {"$64", 100},        {"0x3E8", 1000},
      {"+100", 100}, {"100 ", kNoRecordCode}, {"CIEN", kNoRecordCode}, {"", kNoRecordCode}, {"-1", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(readRecordCode(c.segment), c.code) << "'" << c.segment << "'";
}

}  // namespace
}  // namespace fe::generator
