#include "report/render/value_format.h"

#include <gtest/gtest.h>

namespace fe::report {
namespace {

TEST(FormatNumber, DisplayFormatsOfTheTemplates) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.005, "#,##0.00", "0.01"},          // rounded, not cut
      {-1234.5, "$#,##0.00", "-$1,234.50"},  // sign before the literal prefix
      {-0.001, "0.00", "0.00"},              // rounds to zero: no sign
      {2, "#,##0.######", "2"},              // '#' decimals only when significant
      {1.5, "#,##0.######", "1.5"},
      {33.333333, "$#,##0.00####", "$33.333333"},
      {0.16, "0.000000", "0.160000"},
      {-5, "#,##0.00;(#,##0.00)", "(5.00)"},
      {0, "#,##0.00;-#,##0.00;Cero", "Cero"},
      {1234.5, "", "1234.5"},
      {999.999, "0", "1000"},
      {1e13, "#,##0.00", "10,000,000,000,000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.pattern), c.text) << c.pattern << " " << c.value;
}

TEST(FormatDate, ShortDateAndPatterns) {
  const DateTimeValue d{2021, 3, 5, 14, 7, 9};
  EXPECT_EQ(formatDate(d, ""), "05/03/2021");
  EXPECT_EQ(formatDate(d, "yyyy-mm-dd hh:nn:ss"), "2021-03-05 14:07:09");
  EXPECT_EQ(formatDate(d, "dd/mm/yy"), "05/03/21");
  EXPECT_EQ(formatValue(FieldValue::ofDate(d), ""), "05/03/2021");
  EXPECT_EQ(formatValue(FieldValue{}, "#,##0.00"), "");  // null prints nothing, not 0.00
}

}  // namespace
}  // namespace fe::report
