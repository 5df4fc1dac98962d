// The shipped example layouts: their returned text and saved file against golden files (checked by
// hand once), and the saved XML against the tax authority's published schemas.
#include "generator_test_support.h"

#include <cstdlib>
#include <fstream>

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

const char* const kExamples[] = {"factura", "nomina", "pagos", "donativo", "impuestos_locales", "colegiatura",
                                 "servicio_parcial"};

const fs::path kExampleDir = fs::path(FE_SOURCE_DIR) / "resources" / "examples";
const fs::path kGoldenDir = fs::path(FE_SOURCE_DIR) / "tests" / "generator" / "golden";

struct Output {
  std::string returned;
  std::string saved;
};

Output runExample(const std::string& name, const fs::path& dir) {
  const std::string layoutText = readBytes(kExampleDir / (name + ".txt"));
  EXPECT_FALSE(layoutText.empty()) << name;
  TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  Output out;
  out.returned = generator.GeneraXMLyPDF(layoutText, "", dir.string(), name, &ok);
  EXPECT_TRUE(ok) << out.returned;
  out.saved = readBytes(dir / (name + ".XML"));
  return out;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ExamplesTest : public ::testing::TestWithParam<const char*> {};

// FE_UPDATE_GOLDEN=1 rewrites the golden files; check every change by hand before committing it.
TEST_P(ExamplesTest, MatchesGoldenFiles) {
  const std::string name = GetParam();
  const Output out = runExample(name, freshDir("golden_" + name));
  const fs::path returnedGolden = kGoldenDir / (name + ".returned.txt");
  const fs::path savedGolden = kGoldenDir / (name + ".saved.xml");
  if (std::getenv("FE_UPDATE_GOLDEN")) {
    fs::create_directories(kGoldenDir);
    writeBytes(returnedGolden, out.returned);
    writeBytes(savedGolden, out.saved);
  }
  EXPECT_EQ(out.returned, readBytes(returnedGolden)) << "returned text differs from " << returnedGolden;
  EXPECT_EQ(out.saved, readBytes(savedGolden)) << "saved file differs from " << savedGolden;
}

// Both the file a run saves and the golden file it is compared with must be documents a stamping
// service accepts.
TEST_P(ExamplesTest, ValidatesAgainstThePublishedSchemas) {
  const std::string name = GetParam();
  const Output out = runExample(name, freshDir("schema_" + name));
  EXPECT_EQ(schemaErrors(out.saved, "cfdi33-bundle-addenda.xsd", name), "");
  EXPECT_EQ(schemaErrors(readBytes(kGoldenDir / (name + ".saved.xml")), "cfdi33-bundle-addenda.xsd", name + "_golden"), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace fe::generator::test
