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
      {0.005, "#,##0.00", "0.01"},           // rounded, not cut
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

// Labels that print only with their value: the text placeholder '@', and a zero section.
TEST(FormatValue, LabelledValuesVanishWhenEmpty) {
  struct Case {
    FieldValue value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {FieldValue::ofText("1405012345"), "'Cuenta predial: '@", "Cuenta predial: 1405012345"},
      {FieldValue::ofText(""), "'Cuenta predial: '@", ""},
      {FieldValue{}, "'Cuenta predial: '@", ""},
      {FieldValue::ofText("A@B"), "'RFC: '@' (tercero)'", "RFC: A@B (tercero)"},
      {FieldValue::ofText("correo@ejemplo.mx"), "", "correo@ejemplo.mx"},  // no placeholder: as it is
      {FieldValue::ofText("x"), "'a@b: '@", "a@b: x"},                     // a quoted '@' is literal
      {FieldValue::ofText("x"), "#,##0.00;;'Texto: '@", "Texto: x"},       // the section that has it
      {FieldValue::ofNumber(2500), "'Descuento: '$#,##0.00;;", "Descuento: $2,500.00"},
      {FieldValue::ofNumber(0), "'Descuento: '$#,##0.00;;", ""},
      {FieldValue::ofNumber(12.5), "'IVA al 0 %'", "IVA al 0 %"},  // a label of the value's own
      {FieldValue{}, "'IVA al 0 %'", ""},
      {FieldValue::ofNumber(3.5), "'Tasa 0 #: '0.00", "Tasa 0 #: 3.50"},  // placeholders in quotes are text
  };
  for (const auto& c : cases) EXPECT_EQ(formatValue(c.value, c.pattern), c.text) << c.pattern;
}

}  // namespace
}  // namespace fe::report
