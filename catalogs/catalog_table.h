#pragma once
// One catalogue held in memory: its columns as the database names them and its rows as text
// (numbers, flags and dates alike, as the published tables write them), indexed by the key
// column `id`, or by the first column in a table keyed by several (nomina_estados: estado, pais).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fe::catalogs {

class CatalogTable {
 public:
  CatalogTable(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

  const std::vector<std::string>& columns() const { return columns_; }
  size_t rowCount() const { return rows_.size(); }
  // The index of a column, or -1 when the table has none of that name.
  int column(std::string_view name) const;
  // A cell; empty for a column the table lacks (-1).
  std::string_view cell(size_t row, int column) const;
  // The rows whose key is `id` (several when a key changed its terms over time, or when the key
  // has more columns).
  const std::vector<size_t>* rowsWithId(std::string_view id) const;
  // Whether a row is in force on `date` ("yyyy-mm-dd", or a longer Fecha): on or after
  // vigencia_desde and on or before vigencia_hasta, an empty bound being open. Tables without
  // those columns are always in force.
  bool inForce(size_t row, std::string_view date) const;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::unordered_map<std::string, std::vector<size_t>> rowsById_;
  int from_ = -1;
  int until_ = -1;
};

}  // namespace fe::catalogs
