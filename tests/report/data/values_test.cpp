// Exact decimals and the date forms that transformations read.
#include "report/data/bcd.h"
#include "report/data/date_value.h"

#include <gtest/gtest.h>

namespace fe::report {
namespace {

struct BcdCase {
  const char* text;
  bool ok;
  std::int64_t units;   // the declared 4-decimal value
  std::int64_t micros;  // the carried 6-decimal value
};

TEST(Bcd, ParsesCfdiDecimalsExactlyAndRejectsOtherForms) {
  const BcdCase cases[] = {
      {"12.5", true, 125000, 12500000},
      {"32480.00", true, 324800000, 32480000000},
      {"0.160000", true, 1600, 160000},
      {"33.333333", true, 333333, 33333333},  // six decimals: four declared, all six carried
      {"12345.678901", true, 123456789, 12345678901},
      {"0.00005", true, 1, 50},  // half rounds away from zero
      {"-0.00005", true, -1, -50},
      {"0.000049999", true, 0, 50},  // the seventh decimal rounds the sixth
      {"0.0000004", true, 0, 0},
      {"-3.14159", true, -31416, -3141590},
      {"  7 ", true, 70000, 7000000},  // XML whitespace around a number
      {"0007.10", true, 71000, 7100000},
      {"9999999999.9999", true, 99999999999999, 9999999999999900},
      {"9999999999.99995", false, 0, 0},  // rounds past precision 14
      {".5", true, 5000, 500000},
      {"5.", true, 50000, 5000000},
      {"10000000000", false, 0, 0},  // 11 integer digits exceed precision 14
      {"12,5", false, 0, 0},
      {"1e3", false, 0, 0},
      {"", false, 0, 0},
      {".", false, 0, 0},
      {"-", false, 0, 0},
      {"+1", false, 0, 0},
      {"1.2.3", false, 0, 0},
      {"12 5", false, 0, 0},
  };
  for (const auto& c : cases) {
    auto b = Bcd::parse(c.text);
    EXPECT_EQ(b.has_value(), c.ok) << c.text;
    if (b && c.ok) {
      EXPECT_EQ(b->units(), c.units) << c.text;
      EXPECT_EQ(b->micros(), c.micros) << c.text;
    }
  }
}

TEST(Bcd, SumsAndTextsStayExact) {
  Bcd a = *Bcd::parse("0.1"), b = *Bcd::parse("0.2");
  EXPECT_EQ(Bcd::fromUnits(a.units() + b.units()), *Bcd::parse("0.3"));
  EXPECT_EQ(Bcd::parse("1234.5")->toString(), "1234.5");
  EXPECT_EQ(Bcd::parse("1234.5")->toFixed(2), "1234.50");
  EXPECT_EQ(Bcd::parse("2.005")->toFixed(2), "2.01");
  EXPECT_EQ(Bcd::parse("-0.004")->toFixed(2), "0.00");  // no "-0.00"
  EXPECT_EQ(Bcd::parse("-1.25")->toFixed(1), "-1.3");
  EXPECT_EQ(Bcd::parse("3")->toString(), "3");
  EXPECT_EQ(Bcd::parse("-0.0001")->toString(), "-0.0001");
  // Texts and roundings speak of the declared four decimals; printing gets all six.
  const Bcd price = *Bcd::parse("12345.678951");
  EXPECT_EQ(price.toString(), "12345.679");
  EXPECT_EQ(price.toFixed(4), "12345.6790");
  EXPECT_EQ(price.roundedTo(2).toFixed(4), "12345.6800");
  EXPECT_EQ(price.roundedTo(4), price);
  EXPECT_DOUBLE_EQ(price.toDouble(), 12345.678951);
  EXPECT_EQ(Bcd::parse("2.004951")->toFixed(2), "2.01");  // from the 4-decimal 2.0050, as always
}

struct DateCase {
  const char* text;
  bool ok;
  int y, m, d, hh, mm, ss;
};

TEST(DateValue, ReadsIsoDatesDateTimesAndDayFirstDates) {
  const DateCase cases[] = {
      {"2021-03-15", true, 2021, 3, 15, 0, 0, 0},
      {"2021-03-15T10:20:30", true, 2021, 3, 15, 10, 20, 30},
      {"2021-03-15T10:20:30.125", true, 2021, 3, 15, 10, 20, 30},
      {"2021-03-15 10:20", true, 2021, 3, 15, 10, 20, 0},
      {"15/03/2021", true, 2021, 3, 15, 0, 0, 0},
      {"2020-02-29", true, 2020, 2, 29, 0, 0, 0},
      {"31/31/2021", false, 0, 0, 0, 0, 0, 0},
      {"2021-02-29", false, 0, 0, 0, 0, 0, 0},
      {"2021-3-5", false, 0, 0, 0, 0, 0, 0},
      {"2021-03-15T25:00:00", false, 0, 0, 0, 0, 0, 0},
      {"2021-03-15T10:20:30Z", false, 0, 0, 0, 0, 0, 0},
      {"15-03-2021", false, 0, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto dt = parseDateTime(c.text);
    EXPECT_EQ(dt.has_value(), c.ok) << c.text;
    if (dt && c.ok) {
      EXPECT_EQ(dt->date, (Date{c.y, c.m, c.d})) << c.text;
      EXPECT_EQ(dt->hour * 10000 + dt->minute * 100 + dt->second, c.hh * 10000 + c.mm * 100 + c.ss) << c.text;
    }
  }
  EXPECT_EQ((Date{2021, 3, 5}).toShortText(), "05/03/2021");
  EXPECT_EQ((Date{2021, 3, 5}).toIso(), "2021-03-05");
}

}  // namespace
}  // namespace fe::report
