#include "report/data/catalog_descriptions.h"

#include "catalogs/catalog_location.h"
#include "common/error.h"
#include "common/warnings.h"

#include <vector>

namespace fe::report {
namespace {

namespace table = catalogs::table;

struct CatalogSource {
  std::string_view catalog;
  const char* table;
};

// The catalogues a printed document describes codes from, and their tables in the database.
// c_ClaveProdServ is there only in a fuller database (docs/validation.md); without it a product
// key prints as it is.
constexpr CatalogSource kSources[] = {
    {"c_FormaPago", table::kFormaPago},
    {"c_MetodoPago", table::kMetodoPago},
    {"c_UsoCFDI", table::kUsoCfdi},
    {"c_RegimenFiscal", table::kRegimenFiscal},
    {"c_TipoDeComprobante", table::kTipoDeComprobante},
    {"c_Exportacion", table::kExportacion},
    {"c_ObjetoImp", table::kObjetoImp},
    {"c_Impuesto", table::kImpuesto},
    {"c_ClaveUnidad", table::kClaveUnidad},
    {"c_ClaveProdServ", table::kClaveProdServ},
    {"c_TipoNomina", table::kTipoNomina},
    {"c_PeriodicidadPago", table::kPeriodicidadPago},
    {"c_TipoContrato", table::kTipoContrato},
    {"c_TipoRegimen", table::kTipoRegimen},
    {"c_TipoJornada", table::kTipoJornada},
    {"c_RiesgoPuesto", table::kRiesgoPuesto},
};

// The shared catalogues, or none when the database cannot be read: a printed document still
// prints, with bare codes, and says why once; the process does not try the file again for every
// code it prints.
const catalogs::SatCatalogs* catalogsOrNone() {
  static const catalogs::SatCatalogs* const shared = []() -> const catalogs::SatCatalogs* {
    try {
      return &catalogs::sharedSatCatalogs();
    } catch (const Error& e) {
      fe::warn(e.message() + " Los códigos se imprimen sin su descripción.");
      return nullptr;
    }
  }();
  return shared;
}

// The rows of `code` in `table`; a table keyed by catalogue as well (kWithdrawnKeys) gives only
// those of `catalog`.
std::vector<size_t> rowsOf(const catalogs::CatalogTable& table, std::string_view catalog, std::string_view code) {
  const auto* rows = table.rowsWithId(code);
  if (!rows) return {};
  const int catalogColumn = table.column("catalog");
  std::vector<size_t> found;
  for (size_t row : *rows)
    if (catalogColumn < 0 || table.cell(row, catalogColumn) == catalog) found.push_back(row);
  return found;
}

}  // namespace

std::optional<std::string> catalogDescription(std::string_view catalog, std::string_view code) {
  const CatalogSource* source = nullptr;
  for (const auto& candidate : kSources)
    if (candidate.catalog == catalog) source = &candidate;
  const catalogs::SatCatalogs* catalogs = source ? catalogsOrNone() : nullptr;
  if (!catalogs) return std::nullopt;
  // The current catalogue first; a key it dropped that a 3.3 document may still carry, from ours.
  for (const char* tableName : {source->table, catalogs::table::kWithdrawnKeys}) {
    const catalogs::CatalogTable* found = catalogs->find(tableName);
    const std::vector<size_t> rows = found ? rowsOf(*found, catalog, code) : std::vector<size_t>{};
    if (rows.empty()) continue;
    // A key whose terms changed over time has several rows; the latest wording is the last.
    std::string text(found->cell(rows.back(), found->column("texto")));
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty()) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

}  // namespace fe::report
