#include "report/render/amount_in_words.h"

#include <charconv>
#include <cmath>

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

// Every wording follows one rule; a wording without a currency word (an unknown currency) names
// only the amount and leaves the currency to the code after the cents.
std::string amountInWords(double Importe, const Wording& w) {
  const std::string unit = *w.plural ? std::string(" ") + w.plural : std::string();
  const std::string unitOne = *w.singular ? std::string(" ") + w.singular : std::string();

  // Fixed notation independent of the host's locale; only the last two characters are used.
  char fixed[400];
  const std::string text(fixed, std::to_chars(fixed, fixed + sizeof fixed, Importe, std::chars_format::fixed, 2).ptr);
  const std::string cents = text.substr(text.size() >= 2 ? text.size() - 2 : 0) + "/100 " + w.abbreviation;

  // Outside the range the tables cover there are no number words; NaN lands here too.
  const bool inRange = Importe >= 0.0 && Importe < 1000000000.0;
  int32_t n = inRange ? static_cast<int32_t>(std::trunc(Importe)) : 0;

  if (inRange && n == 1) return "UN" + unitOne + " " + cents;
  if (inRange && n == 1000000) return (*w.plural ? "UN MILLON DE" + unit : std::string("UN MILLON")) + " " + cents;

  std::string words;
  if (inRange) {
    const int groups = Importe < 1000.0 ? 1 : (Importe < 1000000.0 ? 2 : 3);
    for (int g = groups; g >= 1; --g) {
      const int32_t d = powerOfTen(3 * (g - 1));
      appendGroup(words, n / d, n, d, g);
      n -= (n / d) * d;
    }
  }
  std::string result = words + unit + " " + cents;
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

}  // namespace

std::string ImporteALetra(double Importe, uint8_t TipoMoneda) { return amountInWords(Importe, wordingFor(TipoMoneda)); }

std::string ImporteALetra(double Importe, const std::string& moneda) {
  if (moneda.empty()) return amountInWords(Importe, kPesos);
  std::string code = moneda;
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const CurrencyWording& c : kCurrencies)
    if (code == c.code) return amountInWords(Importe, c.wording);
  // A currency the table does not know: its code, never the pesos' words.
  return amountInWords(Importe, Wording{"", "", code.c_str()});
}

}  // namespace fe::report
