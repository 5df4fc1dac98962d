// The table of versions is the one place a version is decided: its look-ups, and that every file
// a row names ships with the sources.
#include "common/cfdi_versions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <string>

namespace {

TEST(CfdiVersions, LookUpsAgreeWithTheRows) {
  struct Case {
    const char* ns;
    const char* version;
    const fe::CfdiVersion* both;
    const fe::CfdiVersion* byNamespace;
  };
  const Case cases[] = {
      {"http://www.sat.gob.mx/cfd/3", "3.3", &fe::kCfdi33, &fe::kCfdi33},
      {"http://www.sat.gob.mx/cfd/4", "4.0", &fe::kCfdi40, &fe::kCfdi40},
      {"http://www.sat.gob.mx/cfd/4", "3.3", nullptr, &fe::kCfdi40},  // the two must agree
      {"http://www.sat.gob.mx/cfd/3", "3.2", nullptr, &fe::kCfdi33},
      {"http://www.sat.gob.mx/cfd/2", "2.0", nullptr, nullptr},
      {"", "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fe::cfdiVersionOf(c.ns, c.version), c.both) << c.ns << " " << c.version;
    EXPECT_EQ(fe::cfdiVersionOfNamespace(c.ns), c.byNamespace) << c.ns;
  }
  EXPECT_EQ(fe::cfdiVersionNumbered("4.0"), &fe::kCfdi40);
  EXPECT_EQ(fe::cfdiVersionNumbered("4"), nullptr);
  EXPECT_EQ(fe::cfdiVersionList(" y "), "3.3 y 4.0");
  EXPECT_EQ(fe::cfdiVersionList(" ni "), "3.3 ni 4.0");
}

TEST(CfdiVersions, EveryFileARowNamesShips) {
  const std::filesystem::path resources = std::filesystem::path(FE_SOURCE_DIR) / "resources";
  for (const fe::CfdiVersion& row : fe::kCfdiVersions) {
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "sat" / row.schemaBundle)) << row.schemaBundle;
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "sat" / row.cadenaStylesheet)) << row.cadenaStylesheet;
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "transformations" / row.mainTransformation))
        << row.mainTransformation;
    const std::string schema = std::string("www.sat.gob.mx") + (row.schemaLocation + std::strlen("http://www.sat.gob.mx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "sat" / schema)) << schema;
    EXPECT_TRUE(std::filesystem::is_regular_file(resources / "sat/www.sat.gob.mx" / (row.pagosSchemaLocation + 1)))
        << row.pagosSchemaLocation;
    bool printsEveryType = false;
    for (const fe::BundledTemplate& t : row.templates) {
      EXPECT_TRUE(std::filesystem::is_regular_file(resources / "templates" / t.file)) << t.file;
      printsEveryType = printsEveryType || (t.tipoDeComprobante && !*t.tipoDeComprobante);
    }
    EXPECT_TRUE(printsEveryType) << row.version << " has no template for every type";
  }
}

}  // namespace
