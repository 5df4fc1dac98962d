// The catalogue database: built with every shipped table and its published columns, look-ups
// honour the vigencia, and the settings may name a fuller database.
#include "common/error.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"
#include "catalogs/catalog_database.h"
#include "catalogs/catalog_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace fe::catalogs;

const fs::path kShippedDatabase = fs::path(FE_BIN_DIR) / kCatalogDatabaseName;
const fs::path kCatalogSource = fs::path(FE_SOURCE_DIR) / "resources/sat-catalogs";

// The column names a CREATE TABLE of resources/sat-catalogs/schemas declares, in order.
std::vector<std::string> declaredColumns(const fs::path& schema) {
  const std::string text = fe::test::readFile(schema);
  static const std::regex column(R"(\n\s*\"(\w+)\"\s+(text|int))");
  std::vector<std::string> columns;
  for (std::sregex_iterator it(text.begin(), text.end(), column), end; it != end; ++it) columns.push_back((*it)[1]);
  return columns;
}

TEST(CatalogDatabase, HoldsEveryShippedTableWithItsPublishedColumns) {
  const SatCatalogs catalogs = readCatalogDatabase(kShippedDatabase.string());
  int tables = 0;
  for (const auto& schema : fs::directory_iterator(kCatalogSource / "schemas")) {
    const std::string name = schema.path().stem().string();
    const CatalogTable* table = catalogs.find(name);
    ASSERT_TRUE(table) << name;
    EXPECT_EQ(table->columns(), declaredColumns(schema.path())) << name;
    EXPECT_GT(table->rowCount(), 0u) << name;
    ++tables;
  }
  EXPECT_GE(tables, 31);
  // Too large for the product's folder: only a fuller database carries them.
  EXPECT_FALSE(catalogs.has(table::kClaveProdServ));
  EXPECT_FALSE(catalogs.has(table::kCodigoPostal));
}

TEST(CatalogDatabase, LooksUpKeysInForceOnTheDocumentsDate) {
  const SatCatalogs catalogs = readCatalogDatabase(kShippedDatabase.string());
  struct Case {
    const char* table;
    const char* id;
    const char* date;
    bool found;
  } const cases[] = {
      {table::kUsoCfdi, "G03", "2024-06-15T10:00:00", true},
      {table::kUsoCfdi, "P01", "2024-06-15T10:00:00", false},   // a use of 3.3 only
      {table::kWithdrawnKeys, "P01", "2021-12-31T23:59:59", true},   // described for 3.3 documents ...
      {table::kWithdrawnKeys, "P01", "2022-01-01T00:00:00", false},  // ... never in force for a 4.0
      {table::kObjetoImp, "06", "2024-12-12T23:59:59", false},  // in force from 2024-12-13
      {table::kObjetoImp, "06", "2024-12-13T00:00:00", true},
      {table::kTipoDeComprobante, "N", "2023-01-01T00:00:00", true},  // no start date: always
      {table::kTipoDeComprobante, "Z", "2023-01-01T00:00:00", false},
      {table::kMoneda, "ABC", "2023-01-01T00:00:00", false},
      {table::kPais, "USA", "2023-01-01T00:00:00", true},  // a table without vigencia
      {table::kTipoPercepcion, "001", "2023-01-01T00:00:00", true},
      {table::kEstadoNomina, "JAL", "2023-01-01T00:00:00", true},  // keyed by estado and pais
      {table::kEstadoNomina, "XYZ", "2023-01-01T00:00:00", false},
      {"cfdi_40_no_such_table", "01", "2023-01-01T00:00:00", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(catalogs.row(c.table, c.id, c.date).has_value(), c.found) << c.table << " " << c.id << " " << c.date;
  EXPECT_EQ((*catalogs.row(table::kMoneda, "JPY", "2023-01-01"))["decimales"], "0");
  EXPECT_EQ((*catalogs.row(table::kMoneda, "USD", "2023-01-01"))["porcentaje_variacion"], "5");
  EXPECT_EQ((*catalogs.row(table::kMoneda, "USD", "2023-01-01"))["no_such_column"], "");
  EXPECT_EQ((*catalogs.row(table::kEstadoNomina, "JAL", "2023-01-01"))["pais"], "MEX");
}

TEST(CatalogDatabase, SettingsNameAFullerDatabase) {
  fe::test::ScratchDir dir;
  const fs::path fuller = dir / "fuller.db";
  const auto made = fe::test::runShell(
      "sqlite3 '" + fuller.string() +
      "' \"CREATE TABLE cfdi_40_productos_servicios(id text, texto text, vigencia_desde text, vigencia_hasta text);"
      " INSERT INTO cfdi_40_productos_servicios VALUES('01010101','No existe en el catálogo','2022-01-01','');"
      " CREATE TABLE ret_20_paises(id text); CREATE TABLE other(id text);\"");
  ASSERT_EQ(made.status, 0) << made.out;
  fe::test::writeFile(dir / "formatengine.conf", "[validation]\ncatalogs = fuller.db\n");
  fs::permissions(dir / "formatengine.conf", fs::perms::owner_read | fs::perms::owner_write);
  const std::string path = catalogDatabasePath((dir / "formatengine.conf").string());
  EXPECT_EQ(path, fuller.string());
  const SatCatalogs catalogs = readCatalogDatabase(path);
  EXPECT_TRUE(catalogs.row(table::kClaveProdServ, "01010101", "2023-05-01").has_value());
  EXPECT_FALSE(catalogs.has("ret_20_paises"));  // not a table the rules read: left on disk
  EXPECT_FALSE(catalogs.has("other"));
  // Without the file or the key: the shipped database, beside this program.
  EXPECT_EQ(fs::path(catalogDatabasePath((dir / "absent.conf").string())).filename(), kCatalogDatabaseName);
}

TEST(CatalogDatabase, AnUnreadableDatabaseIsAClearError) {
  fe::test::ScratchDir dir;
  fe::test::writeFile(dir / "not.db", "esto no es una base de datos");
  for (const fs::path& path : {dir / "absent.db", dir / "not.db", dir.path()}) {
    try {
      readCatalogDatabase(path.string());
      ADD_FAILURE() << path;
    } catch (const fe::Error& e) {
      EXPECT_EQ(e.kindName(), fe::kind::EFileError);
      EXPECT_NE(e.message().find(path.string()), std::string::npos) << e.message();
    }
  }
  EXPECT_FALSE(fs::exists(dir / "absent.db"));  // reading never creates it
}

}  // namespace
