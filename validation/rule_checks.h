#pragma once
// The checks that many rows of the rule tables share: a key in its catalogue, an amount within
// the currency's decimals, a product within the published tolerance, the tax rates the
// catalogue allows, and the grouping of taxes by tax, factor and rate.
#include "validation/rule_table.h"

#include <cstdint>

namespace fe::validation::checks {

// The short names every rule table writes its rows' checks with: (C context, E element, R rule)
// and the catalogue tables' names.
using C = const RuleContext&;
using E = const xmlNode*;
using R = const Rule&;
namespace table = catalogs::table;

// The attribute's value, or "" when the element or the attribute is missing.
std::string textOr(const xmlNode* element, const char* name);

// rule.attribute, when present, is a key of rule.catalog in force on Fecha.
bool inCatalog(const RuleContext& context, const xmlNode* element, const Rule& rule);
// The same for the catalogues too large to ship (c_ClaveProdServ, c_CodigoPostal): without the
// table, only the key's form is checked, and a failure says that the catalogue was not at hand.
bool inCatalogOrWellFormed(const RuleContext& context, const xmlNode* element, const Rule& rule);
// rule.attribute, when present, has no more decimals than the document's currency.
bool withinCurrencyDecimals(const RuleContext& context, const xmlNode* element, const Rule& rule);
// rule.attribute, when present, is greater than zero.
bool positive(const RuleContext& context, const xmlNode* element, const Rule& rule);
// rule.attribute is absent.
bool absent(const RuleContext& context, const xmlNode* element, const Rule& rule);

// Whether `value` (millionths) lies between the published limits of a × b: each factor taken half
// a unit of its last written decimal lower (upper), the lower limit truncated and the upper one
// rounded up to `decimals`. A factor whose `decimals` is negative is exact (a TasaOCuota).
struct Factor {
  int64_t micros;
  int decimals;
};
bool withinProductLimits(int64_t value, Factor a, Factor b, int decimals, std::string& detail);

// The tax Importe of a Traslado/Retencion (or their payment counterparts, named by `suffix`:
// "" or "DR") within the limits of Base × TasaOCuota, in `decimals`.
bool taxWithinLimits(const xmlNode* element, const char* suffix, int decimals, std::string& detail);

// Whether TasaOCuota is allowed for the tax and factor (c_TasaOCuota rules in force on Fecha), for
// a transfer (`transfer`) or a withholding. `suffix` as above; absent values pass.
bool allowedRate(const RuleContext& context, const xmlNode* element, const char* suffix, bool transfer);

// The tax named by attribute `name`, when present, is a c_Impuesto key that may be transferred
// (`transfer`) or withheld.
bool taxAllowed(const RuleContext& context, const xmlNode* element, const char* name, bool transfer);

// Whether two taxes fall in one group: the same Impuesto and, `byFactorAndRate`, the same
// TipoFactor and TasaOCuota (compared as numbers: "0.16" and "0.160000" are one rate). The
// suffixes name their attributes ("", "DR", "P").
bool sameTaxGroup(const xmlNode* a, const char* aSuffix, const xmlNode* b, const char* bSuffix, bool byFactorAndRate);
// No sibling before this tax is of its group: the published rules allow one tax per group.
bool firstOfItsTaxGroup(const xmlNode* element, const char* suffix, bool byFactorAndRate);

// Whether all of `text` matches a catalogue's pattern (c_Pais, c_FormaPago); each pattern is
// compiled once per thread.
bool matchesPattern(const std::string& text, const std::string& pattern);

// An RFC of a company (12 characters) rather than a natural person (13).
bool isCompanyRfc(std::string_view rfc);
// The generic RFCs of the general public (XAXX010101000) and of foreign residents (XEXX010101000).
bool isGenericRfc(std::string_view rfc);

}  // namespace fe::validation::checks
