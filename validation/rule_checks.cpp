#include "validation/rule_checks.h"

#include "validation/amount.h"

#include <cmath>
#include <map>
#include <regex>

namespace fe::validation::checks {

std::string textOr(const xmlNode* element, const char* name) { return RuleContext::text(element, name).value_or(""); }
namespace {

long double units(int64_t micros) { return static_cast<long double>(micros) / 1e6L; }
long double halfUnit(int decimals) { return decimals < 0 ? 0.0L : 0.5L * std::pow(10.0L, -decimals); }

struct KeyForm {
  const char* table;
  const char* pattern;
};
// The forms the published schemas give the keys of the catalogues we may lack.
constexpr KeyForm kKeyForms[] = {{catalogs::table::kClaveProdServ, "[0-9]{8}"},
                                 {catalogs::table::kCodigoPostal, "[0-9]{5}"}};

}  // namespace

bool inCatalog(const RuleContext& context, const xmlNode* element, const Rule& rule) {
  auto value = RuleContext::text(element, rule.attribute);
  return !value || context.known(rule.catalog, *value);
}

bool inCatalogOrWellFormed(const RuleContext& context, const xmlNode* element, const Rule& rule) {
  auto value = RuleContext::text(element, rule.attribute);
  if (!value) return true;
  if (context.catalogs().has(rule.catalog)) return context.known(rule.catalog, *value);
  for (const auto& form : kKeyForms) {
    if (std::string_view(form.table) != rule.catalog) continue;
    if (matchesPattern(*value, form.pattern)) return true;
    context.detail = std::string("(El catálogo ") + rule.catalog + " no está en la base de datos de catálogos " +
                     context.catalogs().source() + ": solo se revisó la forma de la clave.)";
    return false;
  }
  return true;
}

bool withinCurrencyDecimals(const RuleContext& context, const xmlNode* element, const Rule& rule) {
  if (!RuleContext::micros(element, rule.attribute)) return true;
  const int written = RuleContext::decimalsOfAttribute(element, rule.attribute);
  if (written <= context.decimals()) return true;
  context.detail =
      "Tiene " + std::to_string(written) + " y la moneda admite " + std::to_string(context.decimals()) + ".";
  return false;
}

bool positive(const RuleContext&, const xmlNode* element, const Rule& rule) {
  auto value = RuleContext::micros(element, rule.attribute);
  return !value || *value > 0;
}

bool absent(const RuleContext&, const xmlNode* element, const Rule& rule) {
  return !RuleContext::text(element, rule.attribute);
}

bool withinProductLimits(int64_t value, Factor a, Factor b, int decimals, std::string& detail) {
  const long double scale = std::pow(10.0L, decimals);
  const long double lower = (units(a.micros) - halfUnit(a.decimals)) * (units(b.micros) - halfUnit(b.decimals));
  const long double upper = (units(a.micros) + halfUnit(a.decimals)) * (units(b.micros) + halfUnit(b.decimals));
  // A hair of slack keeps binary fractions from moving an exact limit across a unit.
  const long double low = std::floor(lower * scale + 1e-9L) / scale;
  const long double high = std::ceil(upper * scale - 1e-9L) / scale;
  const long double actual = units(value);
  if (actual >= low - 1e-12L && actual <= high + 1e-12L) return true;
  detail = "Debe estar entre " + amountText(std::llround(low * 1e6L), decimals) + " y " +
           amountText(std::llround(high * 1e6L), decimals) + ".";
  return false;
}

bool taxWithinLimits(const xmlNode* element, const char* suffix, int decimals, std::string& detail) {
  const std::string base = std::string("Base") + suffix, rate = std::string("TasaOCuota") + suffix,
                    amount = std::string("Importe") + suffix;
  auto baseValue = RuleContext::micros(element, base.c_str());
  auto rateValue = RuleContext::micros(element, rate.c_str());
  auto amountValue = RuleContext::micros(element, amount.c_str());
  if (!baseValue || !rateValue || !amountValue) return true;
  return withinProductLimits(*amountValue, {*baseValue, RuleContext::decimalsOfAttribute(element, base.c_str())},
                             {*rateValue, -1}, decimals, detail);
}

bool allowedRate(const RuleContext& context, const xmlNode* element, const char* suffix, bool transfer) {
  auto tax = RuleContext::text(element, (std::string("Impuesto") + suffix).c_str());
  auto factor = RuleContext::text(element, (std::string("TipoFactor") + suffix).c_str());
  auto rate = RuleContext::micros(element, (std::string("TasaOCuota") + suffix).c_str());
  if (!tax || !factor || !rate) return true;
  auto taxRow = context.row(catalogs::table::kImpuesto, *tax);
  const catalogs::CatalogTable* rules = context.catalogs().find(catalogs::table::kTasaOCuota);
  if (!taxRow || !rules) return true;  // an unknown tax has its own finding
  const std::string taxName((*taxRow)["texto"]);
  const int kindColumn = rules->column("tipo"), minimum = rules->column("minimo"), value = rules->column("valor"),
            taxColumn = rules->column("impuesto"), factorColumn = rules->column("factor"),
            flag = rules->column(transfer ? "traslado" : "retencion");
  for (size_t row = 0; row < rules->rowCount(); ++row) {
    // "IVA Crédito aplicado del 50%" is a rate of IVA too.
    const std::string_view ruleTax = rules->cell(row, taxColumn);
    if (ruleTax.substr(0, taxName.size()) != taxName ||
        (ruleTax.size() > taxName.size() && ruleTax[taxName.size()] != ' '))
      continue;
    if (rules->cell(row, factorColumn) != *factor || rules->cell(row, flag) != "1" ||
        !rules->inForce(row, context.fecha()))
      continue;
    auto top = parseAmount(rules->cell(row, value));
    if (!top) continue;
    if (rules->cell(row, kindColumn) == "Rango") {
      auto bottom = parseAmount(rules->cell(row, minimum));
      if (bottom && bottom->micros <= *rate && *rate <= top->micros) return true;
    } else if (top->micros == *rate) {
      return true;
    }
  }
  return false;
}

bool matchesPattern(const std::string& text, const std::string& pattern) {
  static thread_local std::map<std::string, std::regex, std::less<>> compiled;
  auto at = compiled.find(pattern);
  if (at == compiled.end()) {
    try {
      at = compiled.emplace(pattern, std::regex(pattern)).first;
    } catch (const std::regex_error&) {
      return true;  // a fuller database's pattern we cannot read restricts nothing
    }
  }
  return std::regex_match(text, at->second);
}

bool taxAllowed(const RuleContext& context, const xmlNode* element, const char* name, bool transfer) {
  auto tax = RuleContext::text(element, name);
  auto row = tax ? context.row(catalogs::table::kImpuesto, *tax) : std::nullopt;
  return !tax || (row && (*row)[transfer ? "traslado" : "retencion"] == "1");
}

bool sameTaxGroup(const xmlNode* a, const char* aSuffix, const xmlNode* b, const char* bSuffix, bool byFactorAndRate) {
  auto text = [](const xmlNode* element, const char* name, const char* suffix) {
    return RuleContext::text(element, (std::string(name) + suffix).c_str()).value_or("");
  };
  if (text(a, "Impuesto", aSuffix) != text(b, "Impuesto", bSuffix)) return false;
  return !byFactorAndRate || (text(a, "TipoFactor", aSuffix) == text(b, "TipoFactor", bSuffix) &&
                              RuleContext::micros(a, (std::string("TasaOCuota") + aSuffix).c_str()) ==
                                  RuleContext::micros(b, (std::string("TasaOCuota") + bSuffix).c_str()));
}

bool firstOfItsTaxGroup(const xmlNode* element, const char* suffix, bool byFactorAndRate) {
  for (const xmlNode* other = element->prev; other; other = other->prev)
    if (other->type == XML_ELEMENT_NODE && sameTaxGroup(other, suffix, element, suffix, byFactorAndRate)) return false;
  return true;
}

bool isCompanyRfc(std::string_view rfc) { return rfc.size() == 12; }

bool isGenericRfc(std::string_view rfc) { return rfc == "XAXX010101000" || rfc == "XEXX010101000"; }

}  // namespace fe::validation::checks
