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

// The published schema needs the seal and certificate (which no record writes) and does not
// declare our addenda: both are patched in or out before validating.
std::string prepareForSchema(std::string xml) {
  const size_t addenda = xml.find("<cfdi:Addenda>");
  if (addenda != std::string::npos) {
    const std::string close = "</cfdi:Addenda>";
    xml.erase(addenda, xml.find(close) + close.size() - addenda);
  }
  const std::string root = "<cfdi:Comprobante ";
  xml.insert(xml.find(root) + root.size(),
             "Sello=\"c2VsbG8=\" NoCertificado=\"30001000000400002434\" Certificado=\"Y2VydGlmaWNhZG8=\" ");
  return xml;
}

TEST_P(ExamplesTest, ValidatesAgainstThePublishedSchemas) {
  const fs::path sat = fs::path(FE_SHARED_DIR) / "sat";
  if (!fs::exists(sat / "cfdi33-bundle.xsd")) GTEST_SKIP() << "skipped: " << sat << " is absent";
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "skipped: xmllint is not installed";
  const std::string name = GetParam();
  const fs::path dir = freshDir("schema_" + name);
  const Output out = runExample(name, dir);
  const fs::path candidate = dir / (name + ".schema.xml");
  writeBytes(candidate, prepareForSchema(out.saved));
  const fs::path report = dir / "xmllint.txt";
  const std::string command = "XML_CATALOG_FILES='" + (sat / "catalog.xml").string() + "' xmllint --nonet --noout --schema '" +
                              (sat / "cfdi33-bundle.xsd").string() + "' '" + candidate.string() + "' >'" +
                              report.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readBytes(report);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace fe::generator::test
