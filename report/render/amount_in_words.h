#pragma once
// The total in Spanish words as printed invoices state it: "UN PESO 00/100 M.N.".
#include <cstdint>
#include <string>

namespace fe::report {

// 10 to the power n by repeated 32-bit multiplication; 1 for n of 0 or less. Only ever asked for
// the group divisors 1, 1000 and 1000000.
int32_t powerOfTen(int32_t n);

// Amount to upper-case Spanish words with the cents as a fraction of one hundred and the
// currency's abbreviation. TipoMoneda 1 is dollars; every other value is pesos. Blanks are kept
// exactly as the word tables produce them (some results start with a blank or hold two in a row),
// because printed invoices and the stores' own checks compare these texts byte for byte.
// Amounts below one thousand million read as they always have; larger ones, up to the 18 integer
// digits a CFDI amount may have, in the long scale ("DOCE MIL MILLONES DE PESOS 12/100 M.N.",
// "UN BILLON CINCO PESOS ..."), with single blanks. Negative amounts, larger ones and NaN get no
// number words, only the currency and the cents. A double holds 15 to 16 significant digits:
// amountTextInWords is exact for every amount.
std::string ImporteALetra(double Importe, uint8_t TipoMoneda);

// The same in the document's own currency, by its ISO 4217 code (the CFDI's `Moneda`): MXN, XXX
// (no currency involved) and an empty code keep the pesos wording; USD, EUR and the other common
// currencies have words of their own ("DOLARES", "EUROS", "LIBRAS ESTERLINAS"); any other code
// gets the number words and the code after the cents ("CIEN 00/100 SEK"), never pesos.
std::string ImporteALetra(double Importe, const std::string& moneda);

// ImporteALetra for an amount written in decimal ("12345678901234567.89", as a CFDI states its
// total): every digit counts, even beyond what a double holds; a third decimal is ignored.
std::string amountTextInWords(const std::string& amount, const std::string& moneda);

}  // namespace fe::report
