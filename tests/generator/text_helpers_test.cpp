// Text and date helpers: replacement functions, the two Latin-1 conversions, integer reading and
// TextoAFechaHora with their error kinds and messages.
#include "generator/local_date_time.h"
#include "generator/generator_module.h"
#include "generator/integer_text.h"
#include "generator/text_helpers.h"

#include "common/clock.h"
#include "common/error.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace fe::generator {
namespace {

struct ReplaceCase {
  const char* pattern;
  const char* replacement;
  const char* text;
  const char* all;    // ReemplazaTodo
  const char* first;  // ReemplazaPrimero
};

TEST(ReplaceTest, AllAndFirst) {
  const ReplaceCase cases[] = {
      {"aa", "a", "aaaa", "a", "aaa"},         // repeated passes until none is left
      {"ab", "", "aabb", "", "ab"},            // a removal joins a new occurrence
      {"x", "y", "abc", "abc", "abc"},         // absent pattern: unchanged
      {"", "y", "abc", "abc", "abc"},          // empty pattern: unchanged
      {"b", "xx", "abcb", "axxcxx", "axxcb"},  // longer replacement, no rescanning
      {"cfdi:cfdi:", "cfdi:", "<cfdi:cfdi:cfdi:X>", "<cfdi:X>", "<cfdi:cfdi:X>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement + " in " + c.text);
    EXPECT_EQ(ReemplazaTodo(c.pattern, c.replacement, c.text), c.all);
    EXPECT_EQ(ReemplazaPrimero(c.pattern, c.replacement, c.text), c.first);
    EXPECT_EQ(TDataModuleGeneraCFDI33::ReemplazaPrimero(c.pattern, c.replacement, c.text), c.first);
  }
}

TEST(ReplaceTest, AllRefusesAReplacementHoldingItsPattern) {
  EXPECT_TRUE(fe::test::throwsError([] { ReemplazaTodo("ab", "xaby", "ab"); }, kind::Exception, "xaby"));
}

TEST(Latin1Test, Utf8ALatin1ConvertsTheSixteenOnly) {
  const std::string all16Utf8 = "áéíóúÁÉÍÓÚñÑÜü¿¡";
  EXPECT_EQ(UTF8ALatin1(all16Utf8), "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xF1\xD1\xDC\xFC\xBF\xA1");
  EXPECT_EQ(UTF8ALatin1("x\xC3\xB3y"), "x\xF3y");
  EXPECT_EQ(UTF8ALatin1("\xC3\xA7 \xC2\xB0 \xE2\x82\xAC"), "\xC3\xA7 \xC2\xB0 \xE2\x82\xAC");  // ç ° € unchanged
}

TEST(Latin1Test, EntidadesALatin1ConvertsExactDecimalReferencesOnly) {
  const std::string refs =
      "&#225;&#233;&#237;&#243;&#250;&#193;&#201;&#205;&#211;&#218;&#241;&#209;&#220;&#252;&#191;&#161;";
  EXPECT_EQ(EntidadesALatin1(refs), "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xF1\xD1\xDC\xFC\xBF\xA1");
  EXPECT_EQ(EntidadesALatin1("&#243;"), "\xF3");
  // Hexadecimal, leading zero, a character outside the table, an escaped ampersand.
  for (const char* unchanged : {"&#xF3;", "&#0243;", "&#231;", "&amp;#243;"})
    EXPECT_EQ(EntidadesALatin1(unchanged), unchanged) << unchanged;
}

TEST(IntegerTextTest, ReadsTheLayoutForms) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"100", true, 100},
      {"0100", true, 100},
      {" 100", true, 100},
      {"  -7", true, -7},
      {"+5", true, 5},
      {"$64", true, 100},
      {"x64", true, 100},
      {"X64", true, 100},
      {"0x64", true, 100},
      {"0X1f", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"100 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"1e3", false, 0},
      {"abc", false, 0},
      {"$1G", false, 0},
      {"\t1", false, 0},
  };
  for (const auto& c : cases) {
    int value = 12345;
    EXPECT_EQ(tryParseInteger(c.text, value), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(parseIntegerOr(c.text, -99), c.ok ? c.value : -99) << c.text;
  }
  EXPECT_EQ(fe::test::errorText([] { parseInteger("5-"); }), "EConvertError: '5-' is not a valid integer value");
}

TEST(LocalDateTimeTest, ReadsFixedPositions) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"2021-05-03T10:20:30", "2021-05-03T10:20:30"}, {"2021-05-03", "2021-05-03T00:00:00"},  // date only: midnight
      {"2021/05/03 10:20:30", "2021-05-03T10:20:30"},  // separators are not looked at
      {"2021-05-03Txx:20:30", "2021-05-03T00:20:30"},  // a time piece that is no integer counts 0
      {"2024-02-29T23:59:59", "2024-02-29T23:59:59"}, {"0001-01-01", "0001-01-01T00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatLocalDateTime(TextoAFechaHora(c.text)), c.formatted) << c.text;
}

TEST(LocalDateTimeTest, RefusesWhatIsNoDate) {
  const struct {
    const char* text;
    const char* message;  // nullptr: only the kind is checked
  } cases[] = {
      {"2021-5-3", "'5-' is not a valid integer value"},
      {"", "'' is not a valid integer value"},
      {"abcd-05-03", "'abcd' is not a valid integer value"},
      {"2021-13-01", nullptr},
      {"2021-04-31", nullptr},
      {"2023-02-29", nullptr},
      {"2021-05-03T24:00:00", nullptr},
      {"2021-05-03T10:60:00", nullptr},
      {"0000-01-01", nullptr},
  };
  for (const auto& c : cases) {
    const auto read = [&] { TextoAFechaHora(c.text); };
    if (c.message) {
      EXPECT_EQ(fe::test::errorText(read), std::string("EConvertError: ") + c.message);
    } else {
      EXPECT_TRUE(fe::test::throwsError(read, kind::EConvertError, "no válidas")) << c.text;
    }
  }
}

// "Now" is the clock's local date and time in the text form, also in a day's last second.
TEST(LocalDateTimeTest, NowIsLocalTimeInTheTextForm) {
  const struct {
    LocalDateTime local;
    const char* text;
  } cases[] = {{{2024, 12, 31, 23, 59, 59}, "2024-12-31T23:59:59"},
               {{2024, 2, 29, 23, 59, 59}, "2024-02-29T23:59:59"},
               {{2021, 5, 3, 7, 8, 9}, "2021-05-03T07:08:09"}};
  for (const auto& c : cases) {
    ScopedNow fixed(localInstant(c.local));
    EXPECT_EQ(formatLocalDateTime(currentLocalDateTime()), c.text);
  }
}

}  // namespace
}  // namespace fe::generator
