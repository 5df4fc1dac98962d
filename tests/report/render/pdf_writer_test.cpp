#include "report/render/pdf_writer.h"

#include "common/error.h"
#include "report/render/text_shaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fe::report {
namespace {
namespace fs = std::filesystem;

LaidOutReport onePage(const std::string& text) {
  LaidOutReport r;
  r.title = "Factura";
  LaidOutPage page{215.9, 279.4, {}};
  PageItem item;
  item.kind = ItemKind::Text;
  item.component = "t";
  item.x = 10, item.y = 10, item.width = 100, item.height = 5, item.baseline = 4;
  item.text = text;
  page.items.push_back(item);
  r.pages.push_back(page);
  return r;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PdfWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fe_pdf_writer_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  size_t fileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
  fs::path dir;
  TextShaper shaper;
};

TEST_F(PdfWriter, WritesACompletePdfAndNoTemporaryFileRemains) {
  const fs::path target = dir / "A1.PDF";
  writePdf(onePage("Hola"), target.string(), shaper);
  const std::string bytes = readAll(target);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  EXPECT_EQ(fileCount(), 1u);
}

TEST_F(PdfWriter, AFailureLeavesTheOlderPdfUntouchedAndNoPartialFile) {
  const fs::path target = dir / "A1.PDF";
  { std::ofstream(target) << "older pdf"; }
  // A folder in the way of the rename: the PDF is complete in its temporary file, but cannot land.
  const fs::path blocked = dir / "blocked.PDF";
  fs::create_directories(blocked / "inside");
  EXPECT_THROW(writePdf(onePage("x"), blocked.string(), shaper), Error);
  EXPECT_EQ(readAll(target), "older pdf");
  EXPECT_EQ(fileCount(), 2u);  // A1.PDF and the folder, no leftover temporary file
  // A folder that does not exist.
  try {
    writePdf(onePage("x"), (dir / "no" / "B.PDF").string(), shaper);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.kindName(), "EFileError");
    EXPECT_NE(e.message().find("B.PDF"), std::string::npos);
  }
}

}  // namespace
}  // namespace fe::report
