// The scalar lexical forms: int32/int64 range checks, booleans, base64 and xs:dateTime edges.
#include "stamping/base64.h"
#include "stamping/date_time.h"
#include "stamping/lexical.h"

#include "common/error.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace fe::stamping {
namespace {

std::string convertError(const std::function<void()>& f) { return fe::test::errorMessage(kind::EConvertError, f); }

TEST(Int64, EdgeValues) {
  EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(parseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(parseInt64("+9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(parseInt64("0"), 0);
  EXPECT_EQ(parseInt64("-0"), 0);
  EXPECT_EQ(parseInt64("000000000000000000000000042"), 42);
  EXPECT_EQ(parseInt64(" \t\r\n17\n "), 17);
  EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(Int64, OutOfRangeAndMalformed) {
  EXPECT_EQ(convertError([] { parseInt64("9223372036854775808"); }),
            "\"9223372036854775808\" está fuera del rango de int64 (-9223372036854775808 a 9223372036854775807)");
  EXPECT_NE(convertError([] { parseInt64("-9223372036854775809"); }).find("fuera del rango de int64"),
            std::string::npos);
  EXPECT_NE(convertError([] { parseInt64("99999999999999999999999"); }).find("fuera del rango de int64"),
            std::string::npos);
  EXPECT_EQ(convertError([] { parseInt64(""); }), "\"\" no es un int64 válido: no tiene dígitos");
  EXPECT_EQ(convertError([] { parseInt64("-"); }), "\"-\" no es un int64 válido: no tiene dígitos");
  EXPECT_EQ(convertError([] { parseInt64("12x"); }), "\"12x\" no es un int64 válido: 'x' no es un dígito");
  for (const char* bad : {"1.0", "0x10", "1e3", "1 2", "--1", "+-1", "١"}) {
    EXPECT_THROW(parseInt64(bad), Error) << bad;
  }
}

TEST(Int32, EdgeValues) {
  EXPECT_EQ(parseInt32("2147483647"), 2147483647);
  EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(convertError([] { parseInt32("2147483648"); }),
            "\"2147483648\" está fuera del rango de int32 (-2147483648 a 2147483647)");
  EXPECT_THROW(parseInt32("-2147483649"), Error);
  EXPECT_THROW(parseInt32("9223372036854775807"), Error);
}

TEST(Boolean, LexicalForms) {
  EXPECT_TRUE(parseBoolean("true"));
  EXPECT_TRUE(parseBoolean(" 1 "));
  EXPECT_FALSE(parseBoolean("false"));
  EXPECT_FALSE(parseBoolean("0"));
  EXPECT_EQ(convertError([] { parseBoolean("True"); }), "\"True\" no es un boolean válido (true, false, 1 o 0)");
  EXPECT_THROW(parseBoolean("yes"), Error);
  EXPECT_THROW(parseBoolean(""), Error);
  EXPECT_EQ(formatBoolean(true), "true");
  EXPECT_EQ(formatBoolean(false), "false");
}

TEST(Base64, EdgeValues) {
  EXPECT_EQ(encodeBase64({}), "");
  EXPECT_EQ(decodeBase64(""), Bytes{});
  EXPECT_EQ(decodeBase64("  \r\n "), Bytes{});
  EXPECT_EQ(encodeBase64({0x00}), "AA==");
  EXPECT_EQ(encodeBase64({0xFF}), "/w==");
  EXPECT_EQ(encodeBase64({0xFF, 0xFF}), "//8=");
  EXPECT_EQ(encodeBase64({0xFB, 0xFF, 0xBF}), "+/+/");
  EXPECT_EQ(encodeBase64({'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(decodeBase64("AA=="), (Bytes{0x00}));
  EXPECT_EQ(decodeBase64("//8="), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(decodeBase64("+/+/"), (Bytes{0xFB, 0xFF, 0xBF}));
  // Line breaks and spaces anywhere, as MIME-wrapped payloads have them.
  EXPECT_EQ(decodeBase64("TW\r\nFu\n TW E= \n"), (Bytes{'M', 'a', 'n', 'M', 'a'}));
}

TEST(Base64, EveryByteValueAndEveryLengthRoundTrips) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  for (size_t length = 0; length <= all.size(); ++length) {
    const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    const std::string text = encodeBase64(part);
    EXPECT_EQ(text.size() % 4, 0u);
    ASSERT_EQ(decodeBase64(text), part) << length;
  }
}

TEST(Base64, Malformed) {
  const struct {
    const char* text;
    const char* problem;  // after "texto base64 no válido: "
  } cases[] = {
      {"AAA", "la longitud no es múltiplo de cuatro en la posición 2"},
      {"AA*A", "'*' no es un carácter de base64 en la posición 2"},
      {"A===", "'=' demasiado pronto en un grupo de cuatro en la posición 1"},
      {"AA==AAAA", "datos después del relleno '=' en la posición 4"},
      {"AA=A", "datos después del relleno '=' en la posición 3"},
      {"AB==", "los bits de relleno no son cero en la posición 3"},
      {"AAB=", "los bits de relleno no son cero en la posición 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertError([&] { decodeBase64(c.text); }), std::string("texto base64 no válido: ") + c.problem) << c.text;
  }
  EXPECT_THROW(decodeBase64("AA-_"), Error);  // the URL-safe alphabet is not base64Binary
  EXPECT_THROW(decodeBase64(std::string("AA\0A", 4)), Error);
  EXPECT_THROW(decodeBase64("=AAA"), Error);
}

TEST(DateTime, ParsesAndFormats) {
  const DateTime d = parseDateTime("2017-07-14T09:30:05.1234567-06:00");
  EXPECT_EQ(d.year, 2017);
  EXPECT_EQ(d.month, 7);
  EXPECT_EQ(d.day, 14);
  EXPECT_EQ(d.hour, 9);
  EXPECT_EQ(d.minute, 30);
  EXPECT_EQ(d.second, 5);
  EXPECT_EQ(d.nanosecond, 123456700);
  EXPECT_EQ(d.offsetMinutes, -360);
  EXPECT_EQ(formatDateTime(d), "2017-07-14T09:30:05.1234567-06:00");

  EXPECT_EQ(formatDateTime(parseDateTime("2017-07-14T09:30:05")), "2017-07-14T09:30:05");
  EXPECT_FALSE(parseDateTime("2017-07-14T09:30:05").offsetMinutes.has_value());
  EXPECT_EQ(formatDateTime(parseDateTime("2017-07-14T09:30:05+00:00")), "2017-07-14T09:30:05Z");
  EXPECT_EQ(formatDateTime(parseDateTime(" 2000-02-29T24:00:00Z\n")), "2000-02-29T24:00:00Z");
  EXPECT_EQ(formatDateTime(parseDateTime("-0001-12-31T23:59:59.000000000001+14:00")), "-0001-12-31T23:59:59+14:00");
  EXPECT_EQ(formatDateTime(parseDateTime("12345-01-01T00:00:00")), "12345-01-01T00:00:00");
}

TEST(DateTime, RejectsWhatTheSchemaRejects) {
  EXPECT_EQ(convertError([] { parseDateTime("2017-02-29T00:00:00"); }),
            "\"2017-02-29T00:00:00\" no es un xs:dateTime válido: el día no existe en ese mes");
  for (const char* bad : {"", "2017-07-14", "2017-07-14 09:30:05", "17-07-14T09:30:05", "2017-13-01T00:00:00",
                          "2017-07-14T24:00:01", "2017-07-14T09:60:00", "2017-07-14T09:30:60", "2017-07-14T09:30:05.",
                          "2017-07-14T09:30:05+15:00", "2017-07-14T09:30:05+05", "0000-01-01T00:00:00",
                          "02017-01-01T00:00:00", "2017-07-14T09:30:05Zjunk", "1900-02-29T00:00:00"}) {
    EXPECT_THROW(parseDateTime(bad), Error) << bad;
  }
}

}  // namespace
}  // namespace fe::stamping
