#include "catalogs/sat_catalogs.h"

namespace fe::catalogs {

SatCatalogs::SatCatalogs(std::map<std::string, CatalogTable, std::less<>> tables, std::string source)
    : tables_(std::move(tables)), source_(std::move(source)) {}

const CatalogTable* SatCatalogs::find(std::string_view tableName) const {
  auto found = tables_.find(tableName);
  return found == tables_.end() ? nullptr : &found->second;
}

std::optional<CatalogRow> SatCatalogs::row(std::string_view tableName, std::string_view id,
                                           std::string_view date) const {
  const CatalogTable* table = find(tableName);
  const std::vector<size_t>* rows = table ? table->rowsWithId(id) : nullptr;
  if (!rows) return std::nullopt;
  for (size_t row : *rows)
    if (table->inForce(row, date)) return CatalogRow(*table, row);
  return std::nullopt;
}

}  // namespace fe::catalogs
