#include "report/render/amount_in_words.h"

#include "report/render/value_format.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace fe::report {
namespace {

constexpr const char* kHundreds[10] = {"Cien",       "Ciento",      "Doscientos",  "Trescientos", "Cuatrocientos",
                                       "Quinientos", "Seiscientos", "Setecientos", "Ochocientos", "Novecientos"};
// Index 0 is never used: a zero tens digit appends nothing.
constexpr const char* kTens[10] = {"",          "Veinte",  "Veinti",  "Treinta", "Cuarenta",
                                   "Cincuenta", "Sesenta", "Setenta", "Ochenta", "Noventa"};
constexpr const char* kUnits[20] = {"",        "Un",     "Dos",       "Tres",       "Cuatro",    "Cinco",     "Seis",
                                    "Siete",   "Ocho",   "Nueve",     "Diez",       "Once",      "Doce",      "Trece",
                                    "Catorce", "Quince", "Dieciseis", "Diecisiete", "Dieciocho", "Diecinueve"};
constexpr const char* kGroups[4] = {"", "", " Mil ", " Millones "};

struct Wording {
  const char* plural;
  const char* singular;
  const char* abbreviation;
};

constexpr Wording kPesos{"PESOS", "PESO", "M.N."};
constexpr Wording kDollars{"DOLARES", "DOLAR", "USD"};

Wording wordingFor(uint8_t currencyType) { return currencyType == 1 ? kDollars : kPesos; }

// The currencies Mexican invoices are commonly made out in, by ISO 4217 code, written as the word
// tables are: upper case without accents. Pesos of other countries name their country, so that
// no foreign amount reads as Mexican pesos.
struct CurrencyWording {
  const char* code;
  Wording wording;
};
constexpr CurrencyWording kCurrencies[] = {
    {"MXN", kPesos},
    {"XXX", kPesos},  // no currency involved (payments, transfers): the document's own pesos
    {"USD", kDollars},
    {"EUR", {"EUROS", "EURO", "EUR"}},
    {"CAD", {"DOLARES CANADIENSES", "DOLAR CANADIENSE", "CAD"}},
    {"AUD", {"DOLARES AUSTRALIANOS", "DOLAR AUSTRALIANO", "AUD"}},
    {"GBP", {"LIBRAS ESTERLINAS", "LIBRA ESTERLINA", "GBP"}},
    {"CHF", {"FRANCOS SUIZOS", "FRANCO SUIZO", "CHF"}},
    {"JPY", {"YENES", "YEN", "JPY"}},
    {"CNY", {"YUANES", "YUAN", "CNY"}},
    {"BRL", {"REALES", "REAL", "BRL"}},
    {"ARS", {"PESOS ARGENTINOS", "PESO ARGENTINO", "ARS"}},
    {"CLP", {"PESOS CHILENOS", "PESO CHILENO", "CLP"}},
    {"COP", {"PESOS COLOMBIANOS", "PESO COLOMBIANO", "COP"}},
    {"GTQ", {"QUETZALES", "QUETZAL", "GTQ"}},
};

// The words of one group value v (0..999) of group g, following the table rules: hundreds, then
// tens, then either the scale word that stands for "one thousand"/"one million" or the unit word
// and the group word.
void appendGroup(std::string& words, int32_t v, int32_t remaining, int32_t divisor, int g) {
  const int32_t h = v / 100;
  const int32_t r = v - 100 * h;
  if (h > 0) {
    if (h == 1 && r == 0) words += "Cien";
    else words += std::string(kHundreds[h]) + " ";
  }
  const int32_t t = r / 10;
  int32_t k = r - 10 * t;
  if (t > 0) {
    if (t == 2 && k == 0) words += "Veinte";
    else if (t == 1) k = r;
    else if (t == 2 || k == 0) words += kTens[t];
    else words += std::string(kTens[t]) + " y ";
  }
  if (g == 3 && remaining / 1000000 == 1) {
    words += "Un Millon ";
  } else if (g == 2 && remaining / 1000 == 1) {
    words += " Mil ";
  } else {
    if (k > 0) words += kUnits[k];
    if (remaining / divisor > 0) words += kGroups[g];
  }
}

}  // namespace

int32_t powerOfTen(int32_t n) {
  int32_t result = 1;
  for (int32_t i = 0; i < n; ++i) result *= 10;
  return result;
}

namespace {

// The words of n (0..999,999,999) as the tables make them, blanks and all.
std::string tableWords(int32_t n) {
  std::string words;
  const int groups = n < 1000 ? 1 : (n < 1000000 ? 2 : 3);
  for (int g = groups; g >= 1; --g) {
    const int32_t d = powerOfTen(3 * (g - 1));
    appendGroup(words, n / d, n, d, g);
    n -= (n / d) * d;
  }
  return words;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Amounts of a thousand million up to the 18 integer digits a CFDI amount may have, in the long
// scale Mexico uses: "Doce Mil Millones", "Un Billon Cinco Millones". These texts have no earlier
// form to match, so they are written with single blanks; exact millions take "de" before the
// currency, as "UN MILLON DE PESOS" does.
std::string largeAmountWords(uint64_t n, const Wording& w) {
  auto part = [](uint64_t v, const char* one, const char* many) {
    return v == 1 ? std::string(one) : collapseBlanks(tableWords(static_cast<int32_t>(v))) + " " + many;
  };
  const uint64_t billions = n / 1000000000000ull, millions = n / 1000000 % 1000000, rest = n % 1000000;
  std::string words;
  if (billions > 0) words = part(billions, "Un Billon", "Billones");
  if (millions > 0) words += (words.empty() ? "" : " ") + part(millions, "Un Millon", "Millones");
  if (rest > 0) words += " " + collapseBlanks(tableWords(static_cast<int32_t>(rest)));
  else if (*w.plural) words += " De";
  if (*w.plural) words += std::string(" ") + w.plural;
  return upper(words);
}

// Every wording follows one rule; a wording without a currency word (an unknown currency) names
// only the amount and leaves the currency to the code after the cents. `whole` is the integer part
// when the amount has words (0 to 18 digits), none when it has not (negative, too large, not a
// number); `cents` the two digits after the point.
std::string amountInWords(std::optional<uint64_t> whole, const std::string& centDigits, const Wording& w) {
  const std::string unit = *w.plural ? std::string(" ") + w.plural : std::string();
  const std::string unitOne = *w.singular ? std::string(" ") + w.singular : std::string();
  const std::string cents = centDigits + "/100 " + w.abbreviation;
  if (whole && *whole >= 1000000000ull) return largeAmountWords(*whole, w) + " " + cents;

  const int32_t n = whole ? static_cast<int32_t>(*whole) : 0;
  if (whole && n == 1) return "UN" + unitOne + " " + cents;
  if (whole && n == 1000000) return (*w.plural ? "UN MILLON DE" + unit : std::string("UN MILLON")) + " " + cents;
  return upper((whole ? tableWords(n) : std::string()) + unit + " " + cents);
}

constexpr double kNoWordsFrom = 1e18;  // 18 integer digits

std::string amountInWords(double Importe, const Wording& w) {
  // Fixed notation independent of the host's locale; only the last two characters are used.
  char fixed[400];
  const std::string text(fixed, std::to_chars(fixed, fixed + sizeof fixed, Importe, std::chars_format::fixed, 2).ptr);
  // Outside the range there are no number words; NaN lands here too. The integer part is
  // truncated while the cents are rounded.
  const bool inRange = Importe >= 0.0 && Importe < kNoWordsFrom;
  return amountInWords(inRange ? std::optional<uint64_t>(static_cast<uint64_t>(std::trunc(Importe))) : std::nullopt,
                       text.substr(text.size() >= 2 ? text.size() - 2 : 0), w);
}

// The wording of a currency code (upper case; empty is pesos). A currency the table does not know
// gets its code after the cents, never the pesos' words: `code` must outlive the wording.
Wording wordingOf(const std::string& code) {
  if (code.empty()) return kPesos;
  for (const CurrencyWording& c : kCurrencies)
    if (code == c.code) return c.wording;
  return Wording{"", "", code.c_str()};
}

}  // namespace

std::string ImporteALetra(double Importe, uint8_t TipoMoneda) { return amountInWords(Importe, wordingFor(TipoMoneda)); }

std::string ImporteALetra(double Importe, const std::string& moneda) {
  const std::string code = upper(moneda);
  return amountInWords(Importe, wordingOf(code));
}

std::string amountTextInWords(const std::string& amount, const std::string& moneda) {
  const std::string code = upper(moneda);
  const Wording w = wordingOf(code);
  const size_t point = amount.find('.');
  const std::string integer = amount.substr(0, point);
  std::string cents = point == std::string::npos ? "" : amount.substr(point + 1, 2);
  cents.resize(2, '0');
  uint64_t whole = 0;
  const auto [end, error] = std::from_chars(integer.data(), integer.data() + integer.size(), whole);
  const bool words = !integer.empty() && error == std::errc() && end == integer.data() + integer.size() &&
                     whole < static_cast<uint64_t>(kNoWordsFrom);
  return amountInWords(words ? std::optional<uint64_t>(whole) : std::nullopt, cents, w);
}

}  // namespace fe::report
