#include "catalogs/catalog_database.h"

#include "common/error.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace fe::catalogs {
namespace {

constexpr std::string_view kTablePrefixes[] = {"cfdi_40_", "cfdi_33_", "pagos_", "nomina_"};

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void fail(const std::string& path, sqlite3* db, const std::string& what) {
  raise(kind::EFileError, "No se pueden leer los catálogos del SAT de \"" + path + "\": " + what +
                              (db ? std::string(" (") + sqlite3_errmsg(db) + ")" : std::string()) + ".");
}

Statement prepare(sqlite3* db, const std::string& sql, const std::string& path) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail(path, db, "consulta inválida");
  return Statement(statement);
}

std::string textOf(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool wanted(std::string_view name) {
  for (auto prefix : kTablePrefixes)
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

CatalogTable readTable(sqlite3* db, const std::string& name, const std::string& path) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  Statement statement = prepare(db, "SELECT * FROM " + quoted + "\"", path);
  const int count = sqlite3_column_count(statement.get());
  std::vector<std::string> columns;
  for (int i = 0; i < count; ++i) columns.emplace_back(sqlite3_column_name(statement.get(), i));
  std::vector<std::vector<std::string>> rows;
  int step;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::vector<std::string> row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.push_back(textOf(statement.get(), i));
    rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE) fail(path, db, "la tabla " + name + " no se puede leer");
  return CatalogTable(std::move(columns), std::move(rows));
}

}  // namespace

SatCatalogs readCatalogDatabase(const std::string& path) {
  // SQLite would create a missing file even when asked to read; ask the file system first.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) fail(path, nullptr, "no existe o no es un archivo");
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Database db(raw);
  if (opened != SQLITE_OK) fail(path, db.get(), "no se puede abrir");

  std::vector<std::string> names;
  Statement list = prepare(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", path);
  int step;
  while ((step = sqlite3_step(list.get())) == SQLITE_ROW) {
    std::string name = textOf(list.get(), 0);
    if (wanted(name)) names.push_back(std::move(name));
  }
  if (step != SQLITE_DONE) fail(path, db.get(), "no es una base de datos SQLite legible");

  std::map<std::string, CatalogTable, std::less<>> tables;
  for (const auto& name : names) tables.emplace(name, readTable(db.get(), name, path));
  return SatCatalogs(std::move(tables), path);
}

}  // namespace fe::catalogs
