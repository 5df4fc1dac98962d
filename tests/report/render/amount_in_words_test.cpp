#include "report/render/amount_in_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fe::report {
namespace {

struct AmountCase {
  double amount;
  uint8_t currency;
  const char* words;
};

// The worked table, blanks included (leading blanks and doubled blanks are part of the texts).
const AmountCase kCases[] = {
    {0.00, 0, " PESOS 00/100 M.N."},
    {1.00, 0, "UN PESO 00/100 M.N."},
    {1.50, 1, "UN DOLAR 50/100 USD"},
    {15.00, 0, "QUINCE PESOS 00/100 M.N."},
    {20.00, 0, "VEINTE PESOS 00/100 M.N."},
    {21.50, 0, "VEINTIUN PESOS 50/100 M.N."},
    {31.00, 0, "TREINTA Y UN PESOS 00/100 M.N."},
    {100.00, 0, "CIEN PESOS 00/100 M.N."},
    {101.00, 0, "CIENTO UN PESOS 00/100 M.N."},
    {200.00, 0, "DOSCIENTOS  PESOS 00/100 M.N."},
    {1000.00, 0, " MIL  PESOS 00/100 M.N."},
    {1001.00, 0, " MIL UN PESOS 00/100 M.N."},
    {2000.00, 0, "DOS MIL  PESOS 00/100 M.N."},
    {1000.50, 1, " MIL  DOLARES 50/100 USD"},
    {1000000.00, 0, "UN MILLON DE PESOS 00/100 M.N."},
    {1000001.00, 0, "UN MILLON UN PESOS 00/100 M.N."},
    {1500000.00, 0, "UN MILLON QUINIENTOS  MIL  PESOS 00/100 M.N."},
    {1234567.89, 0, "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE PESOS 89/100 M.N."},
    {2000000.00, 0, "DOS MILLONES  PESOS 00/100 M.N."},
    {999999999.99, 0,
     "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS 99/100 "
     "M.N."},
    // Edge cases: the fixed singular forms keep their cents; "Cien" in any group; twenty-one in
    // the upper groups; other currency codes; a negative amount has no number words; the integer
    // part is truncated while the cents are rounded.
    {1.99, 0, "UN PESO 99/100 M.N."},
    {1000000.25, 1, "UN MILLON DE DOLARES 25/100 USD"},
    {1100000.00, 0, "UN MILLON CIEN MIL  PESOS 00/100 M.N."},
    {21000.00, 0, "VEINTIUN MIL  PESOS 00/100 M.N."},
    {21000000.00, 0, "VEINTIUN MILLONES  PESOS 00/100 M.N."},
    {16.00, 7, "DIECISEIS PESOS 00/100 M.N."},
    {-150.50, 0, " PESOS 50/100 M.N."},
    {999.999, 0, "NOVECIENTOS NOVENTA Y NUEVE PESOS 00/100 M.N."},
};

TEST(ImporteALetra, WorkedTableAndEdgeCases) {
  for (const auto& c : kCases)
    EXPECT_EQ(ImporteALetra(c.amount, c.currency), c.words) << "amount " << c.amount << " currency " << int(c.currency);
}

// Beyond the 18 integer digits a CFDI amount may have there are no words, only currency and cents.
TEST(ImporteALetra, AmountsBeyondTheTablesGiveNoWordsInsteadOfReadingPastThem) {
  EXPECT_EQ(ImporteALetra(1e18, 0), " PESOS 00/100 M.N.");
  EXPECT_EQ(ImporteALetra(5e20, 0), " PESOS 00/100 M.N.");
  EXPECT_EQ(amountTextInWords("1000000000000000000.00", "MXN"), " PESOS 00/100 M.N.");
  EXPECT_EQ(amountTextInWords("-2000000000.50", "MXN"), " PESOS 50/100 M.N.");
}

// A thousand million and more, to 18 integer digits, in the long scale, exact to the last digit.
TEST(ImporteALetra, AmountsOfAThousandMillionAndMore) {
  const struct {
    const char* amount;
    const char* moneda;
    const char* words;
  } cases[] = {
      {"1000000000.00", "MXN", "MIL MILLONES DE PESOS 00/100 M.N."},
      {"12000000000.12", "MXN", "DOCE MIL MILLONES DE PESOS 12/100 M.N."},
      {"2500000005.00", "MXN", "DOS MIL QUINIENTOS MILLONES CINCO PESOS 00/100 M.N."},
      {"21000001000.00", "MXN", "VEINTIUN MIL MILLONES MIL PESOS 00/100 M.N."},
      {"1000000000000.00", "MXN", "UN BILLON DE PESOS 00/100 M.N."},
      {"1000001000001.5", "USD", "UN BILLON UN MILLON UN DOLARES 50/100 USD"},
      {"5000000000", "SEK", "CINCO MIL MILLONES 00/100 SEK"},
      {"999999999999999999.99", "EUR",
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
       "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE EUROS "
       "99/100 EUR"},
      {"123456789012345678.90", "MXN",
       "CIENTO VEINTITRES MIL CUATROCIENTOS CINCUENTA Y SEIS BILLONES SETECIENTOS OCHENTA Y NUEVE MIL DOCE MILLONES "
       "TRESCIENTOS CUARENTA Y CINCO MIL SEISCIENTOS SETENTA Y OCHO PESOS 90/100 M.N."},
  };
  for (const auto& c : cases) EXPECT_EQ(amountTextInWords(c.amount, c.moneda), c.words) << c.amount;
  EXPECT_EQ(ImporteALetra(12000000000.12, uint8_t{0}), "DOCE MIL MILLONES DE PESOS 12/100 M.N.");
}

// Below a thousand million the decimal text reads exactly as the number always has.
TEST(ImporteALetra, DecimalTextReadsAsTheNumberBelowAThousandMillion) {
  for (const auto& c : kCases) {
    if (c.amount < 0 || c.currency > 1) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::trunc(c.amount * 100 + 0.5) / 100);
    if (c.amount != std::trunc(c.amount * 100) / 100 && std::trunc(c.amount) != std::trunc(std::atof(text)))
      continue;  // 999.999: the number truncates, the text would round
    EXPECT_EQ(amountTextInWords(text, c.currency == 1 ? "USD" : "MXN"), c.words) << text;
  }
}

TEST(PowerOfTen, GroupDivisors) {
  EXPECT_EQ(powerOfTen(-2), 1);
  EXPECT_EQ(powerOfTen(0), 1);
  EXPECT_EQ(powerOfTen(3), 1000);
  EXPECT_EQ(powerOfTen(6), 1000000);
}

}  // namespace
}  // namespace fe::report

namespace fe::report {
namespace {

// The document's Moneda picks the wording: pesos keep today's text, other currencies get their
// own words, and a currency without words never reads as pesos.
TEST(ImporteALetraMoneda, WordsInTheDocumentsCurrency) {
  struct Case {
    const char* moneda;
    double amount;
    const char* words;
  };
  const Case cases[] = {
      {"MXN", 1.5, "UN PESO 50/100 M.N."},
      {"XXX", 1.5, "UN PESO 50/100 M.N."},
      {"", 1.5, "UN PESO 50/100 M.N."},
      {"USD", 1.5, "UN DOLAR 50/100 USD"},
      {"USD", 1070.0, " MIL SETENTA DOLARES 00/100 USD"},
      {"EUR", 1.0, "UN EURO 00/100 EUR"},
      {"EUR", 2500.25, "DOS MIL QUINIENTOS  EUROS 25/100 EUR"},  // the hundreds word brings its blank
      {"EUR", 1000000.0, "UN MILLON DE EUROS 00/100 EUR"},
      {"CAD", 31.0, "TREINTA Y UN DOLARES CANADIENSES 00/100 CAD"},
      {"GBP", 15.0, "QUINCE LIBRAS ESTERLINAS 00/100 GBP"},
      {"JPY", 100.0, "CIEN YENES 00/100 JPY"},
      // Unknown codes: the number words and the code, no currency word and never pesos.
      {"SEK", 21.5, "VEINTIUN 50/100 SEK"},
      {"SEK", 1.0, "UN 00/100 SEK"},
      {"SEK", 1000000.0, "UN MILLON 00/100 SEK"},
      {"usd", 2.0, "DOS DOLARES 00/100 USD"},  // a code typed in lower case is still the currency
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImporteALetra(c.amount, std::string(c.moneda)), c.words) << c.moneda << " " << c.amount;
  // The numeric wording of the report's own calls keeps its two entries.
  EXPECT_EQ(ImporteALetra(1.5, uint8_t{7}), "UN PESO 50/100 M.N.");
}

}  // namespace
}  // namespace fe::report
