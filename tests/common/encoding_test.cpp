// Windows-1252 <-> UTF-8: the one conversion every edge of the system goes through.
#include "common/encoding.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
  const char* cp1252;
  const char* utf8;
};

class Cp1252RoundTrip : public ::testing::TestWithParam<Pair> {};

TEST_P(Cp1252RoundTrip, ConvertsBothWays) {
  EXPECT_EQ(fe::cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
  size_t bad = 0;
  EXPECT_EQ(fe::utf8ToCp1252(GetParam().utf8, &bad), GetParam().cp1252);
  EXPECT_EQ(bad, std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Characters, Cp1252RoundTrip,
                         ::testing::Values(Pair{"plain ascii|1", "plain ascii|1"},
                                           Pair{"\xE1\xE9\xED\xF3\xFA\xF1\xC1\xC9\xCD\xD3\xDA\xD1\xFC\xDC",
                                                "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xB1\xC3\x81\xC3\x89\xC3"
                                                "\x8D\xC3\x93\xC3\x9A\xC3\x91\xC3\xBC\xC3\x9C"},
                                           Pair{"\x80", "\xE2\x82\xAC"},                    // euro sign
                                           Pair{"\xB0\xE7", "\xC2\xB0\xC3\xA7"},            // degree, c cedilla
                                           Pair{"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
                                           Pair{"\x81", "\xC2\x81"}));                      // undefined byte kept as C1

TEST(Utf8ToCp1252, ReportsTheFirstCharacterTheCodePageCannotHold) {
  size_t bad = 0;
  // "ok " then a CJK character (3 bytes), then an emoji (4 bytes).
  EXPECT_EQ(fe::utf8ToCp1252("ok \xE4\xB8\xAD-\xF0\x9F\x98\x80", &bad), "ok ?-?");
  EXPECT_EQ(bad, 3u);
}

TEST(Utf8ToCp1252, MalformedBytesCountAsUnrepresentable) {
  size_t bad = 0;
  EXPECT_EQ(fe::utf8ToCp1252("a\xC3", &bad), "a?");
  EXPECT_EQ(bad, 1u);
}

TEST(IsValidUtf8, RejectsOverlongsSurrogatesAndTruncation) {
  EXPECT_TRUE(fe::isValidUtf8("\xC3\xB1 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF"})
    EXPECT_FALSE(fe::isValidUtf8(bad)) << bad;
}

TEST(Latin1ToUtf8, MapsEveryByteToItsCodePoint) { EXPECT_EQ(fe::latin1ToUtf8("\x80\xE9"), "\xC2\x80\xC3\xA9"); }

}  // namespace

// Characters beyond the first 65,536 take a surrogate pair; bytes that are not UTF-8 each become
// U+FFFD rather than swallowing what follows.
TEST(Utf8ToUtf16, PairsAstralCharactersAndReplacesMalformedBytes) {
  EXPECT_EQ(fe::utf8ToUtf16("Añ\xE2\x82\xAC\xF0\x9F\x98\x80"), std::u16string(u"A\u00F1\u20AC\xD83D\xDE00"));
  EXPECT_EQ(fe::utf8ToUtf16("a\xC3(b\xFF"), std::u16string(u"a\uFFFD(b\uFFFD"));
}

// The inverse: pairs join into one character, and a surrogate without its partner is replaced and
// reported by the index of its unit.
TEST(Utf16ToUtf8, JoinsPairsAndReportsLoneSurrogates) {
  struct Case {
    std::u16string units;
    const char* utf8;
    size_t firstBad;
  } cases[] = {
      {u"A\u00F1\u20AC", "A\xC3\xB1\xE2\x82\xAC", std::string::npos},
      {std::u16string{u'x', 0xD83D, 0xDE00}, "x\xF0\x9F\x98\x80", std::string::npos},
      {std::u16string{u'a', 0xDE00, u'b'},
       "a\xEF\xBF\xBD"
       "b",
       1},
      {std::u16string{u'a', u'b', 0xD83D}, "ab\xEF\xBF\xBD", 2},
      {std::u16string{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80", 0},
  };
  for (const Case& c : cases) {
    size_t bad = 0;
    EXPECT_EQ(fe::utf16ToUtf8(c.units, &bad), c.utf8);
    EXPECT_EQ(bad, c.firstBad);
    EXPECT_EQ(fe::utf16ToUtf8(c.units), c.utf8);
  }
  EXPECT_EQ(fe::utf8ToUtf16(fe::utf16ToUtf8(u"\u00D1o\xD83D\xDE00")), std::u16string(u"\u00D1o\xD83D\xDE00"));
}
