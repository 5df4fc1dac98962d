// Our sample documents must be valid CFDI, or the load tests prove little. Checked against the
// tax authority's schemas with xmllint, our addenda taken out first (the published schema of
// Addenda accepts only declared elements).
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct SampleCase {
  const char* file;
  const char* bundle;
};

TEST(Samples, ValidateAgainstThePublishedSchemas) {
  const std::string shared = FE_SHARED_DIR;
  if (!std::filesystem::exists(shared + "/sat/cfdi33-bundle.xsd")) GTEST_SKIP() << "skipped: " << shared << " is absent";
  if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "skipped: xmllint is not installed";
  const SampleCase cases[] = {
      {"cfdi33_factura.xml", "cfdi33-bundle.xsd"}, {"cfdi33_nomina.xml", "cfdi33-bundle.xsd"},
      {"cfdi33_pago.xml", "cfdi33-bundle.xsd"},    {"cfdi40_factura.xml", "cfdi40-bundle.xsd"},
      {"cfdi40_nomina.xml", "cfdi40-bundle.xsd"},  {"cfdi40_pago.xml", "cfdi40-bundle.xsd"},
  };
  auto tmp = std::filesystem::temp_directory_path() / ("fe_samples_" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  for (const auto& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(FE_SOURCE_DIR) + "/resources/samples/" + c.file).c_str())) << c.file;
    pugi::xml_node root = doc.document_element();
    root.remove_child("cfdi:Addenda");
    std::string copy = (tmp / c.file).string();
    ASSERT_TRUE(doc.save_file(copy.c_str())) << copy;
    std::string command = "cd '" + shared + "/sat' && XML_CATALOG_FILES=catalog.xml xmllint --nonet --noout --schema " +
                          c.bundle + " '" + copy + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << c.file << " does not validate: " << command;
  }
  std::filesystem::remove_all(tmp);
}

}  // namespace
