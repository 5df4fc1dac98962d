// The shipped example layouts: their returned text and saved file against golden files (checked by
// hand once), and the saved XML against the tax authority's published schemas.
#include "generator_test_support.h"
#include "tests/support/golden.h"

#include <cstdlib>

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

struct Example {
  const char* name;
  const char* bundle;  // the tax authority's schemas its version validates against
};

constexpr const char* k33 = "cfdi33-bundle-addenda.xsd";
constexpr const char* k40 = "cfdi40-bundle-addenda.xsd";
const Example kExamples[] = {
    {"factura", k33},
    {"nomina", k33},
    {"pagos", k33},
    {"donativo", k33},
    {"impuestos_locales", k33},
    {"colegiatura", k33},
    {"servicio_parcial", k33},
    {"factura40", k40},
    {"factura_global40", k40},
    {"nota_credito40", k40},
    {"pago40", k40},
    {"nomina40", k40},
    {"factura_addenda40", k40},
    {"exportacion40", k40},
    {"traslado_carta_porte40", k40},
    {"flete_carta_porte40", k40},
};

const fs::path kExampleDir = fs::path(FE_SOURCE_DIR) / "resources" / "examples";
const fs::path kGoldenDir = fs::path(FE_SOURCE_DIR) / "tests" / "generator" / "golden";

struct Output {
  std::string returned;
  std::string saved;
};

Output runExample(const std::string& name, const fs::path& dir) {
  const std::string layoutText = readFile(kExampleDir / (name + ".txt"));
  EXPECT_FALSE(layoutText.empty()) << name;
  TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  Output out;
  out.returned = generator.GeneraXMLyPDF(layoutText, "", dir.string(), name, &ok);
  EXPECT_TRUE(ok) << out.returned;
  out.saved = readFile(dir / (name + ".XML"));
  return out;
}

class ExamplesTest : public ::testing::TestWithParam<Example> {};

// FE_UPDATE_GOLDEN=1 rewrites the golden files and fails; check every change by hand before committing it.
TEST_P(ExamplesTest, MatchesGoldenFiles) {
  const std::string name = GetParam().name;
  const fe::test::ScratchDir dir;
  const Output out = runExample(name, dir.path());
  const fs::path returnedGolden = kGoldenDir / (name + ".returned.txt");
  const fs::path savedGolden = kGoldenDir / (name + ".saved.xml");
  fe::test::expectGolden(returnedGolden, out.returned);
  fe::test::expectGolden(savedGolden, out.saved);
}

// Both the file a run saves and the golden file it is compared with must be documents a stamping
// service accepts.
TEST_P(ExamplesTest, ValidatesAgainstThePublishedSchemas) {
  const std::string name = GetParam().name;
  const fe::test::ScratchDir dir;
  const Output out = runExample(name, dir.path());
  EXPECT_EQ(schemaErrors(out.saved, GetParam().bundle), "");
  EXPECT_EQ(schemaErrors(readFile(kGoldenDir / (name + ".saved.xml")), GetParam().bundle), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fe::generator::test
