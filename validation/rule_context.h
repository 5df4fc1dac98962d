#pragma once
// What the rules read of one parsed CFDI: its elements and attributes, the facts many rules
// share (Fecha, TipoDeComprobante, the currency's decimals) and the catalogues in force on Fecha.
#include "catalogs/sat_catalogs.h"

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe::validation {

class RuleContext {
 public:
  RuleContext(const xmlNode* root, const catalogs::SatCatalogs& catalogs);

  const xmlNode* root() const { return root_; }
  const catalogs::SatCatalogs& catalogs() const { return catalogs_; }
  const std::string& fecha() const { return fecha_; }
  const std::string& tipo() const { return tipo_; }
  // The decimals of the document's Moneda (c_Moneda).
  int decimals() const { return decimals_; }
  // The decimals of any currency: c_Moneda's, or its ISO 4217 minor units when not listed.
  int decimalsOf(std::string_view moneda) const;

  // An attribute's text; nothing when absent.
  static std::optional<std::string> text(const xmlNode* element, const char* name);
  // An attribute as an exact amount in millionths; nothing when absent or not a number (the
  // schema reports those).
  static std::optional<int64_t> micros(const xmlNode* element, const char* name);
  // The decimals an attribute is written with (0 when absent or not a number).
  static int decimalsOfAttribute(const xmlNode* element, const char* name);
  // Child elements by local name (any namespace); a path "a/b" descends.
  static const xmlNode* child(const xmlNode* parent, std::string_view path);
  static std::vector<const xmlNode*> children(const xmlNode* parent, std::string_view path);

  // Whether `value` is a key of `table` in force on Fecha.
  bool known(const char* table, std::string_view value) const;
  // The row of `value` in force on Fecha.
  std::optional<catalogs::CatalogRow> row(const char* table, std::string_view value) const;

  // Set by checks to explain a failure (the values compared); cleared by the runner.
  mutable std::string detail;

 private:
  const xmlNode* root_;
  const catalogs::SatCatalogs& catalogs_;
  std::string fecha_;
  std::string tipo_;
  int decimals_;
};

}  // namespace fe::validation
