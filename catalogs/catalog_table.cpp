#include "catalogs/catalog_table.h"

namespace fe::catalogs {

CatalogTable::CatalogTable(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
  from_ = column("vigencia_desde");
  until_ = column("vigencia_hasta");
  // Tables keyed by several columns (nomina_estados: estado and pais) are indexed by the first.
  const int id = column("id") >= 0 ? column("id") : (columns_.empty() ? -1 : 0);
  if (id >= 0)
    for (size_t row = 0; row < rows_.size(); ++row) rowsById_[rows_[row][id]].push_back(row);
}

int CatalogTable::column(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view CatalogTable::cell(size_t row, int column) const {
  if (column < 0 || row >= rows_.size() || static_cast<size_t>(column) >= rows_[row].size()) return {};
  return rows_[row][column];
}

const std::vector<size_t>* CatalogTable::rowsWithId(std::string_view id) const {
  auto found = rowsById_.find(std::string(id));
  return found == rowsById_.end() ? nullptr : &found->second;
}

bool CatalogTable::inForce(size_t row, std::string_view date) const {
  // Dates compare as text: both are yyyy-mm-dd, and a Fecha's time of day does not matter here.
  const std::string_view day = date.substr(0, 10);
  const std::string_view from = cell(row, from_);
  const std::string_view until = cell(row, until_);
  return (from.empty() || from <= day) && (until.empty() || day <= until);
}

}  // namespace fe::catalogs
