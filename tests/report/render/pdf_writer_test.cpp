#include "report/render/pdf_writer.h"

#include "common/error.h"
#include "report/render/text_shaper.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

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

class PdfWriter : public ::testing::Test {
 protected:
  size_t fileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  TextShaper shaper;
};

TEST_F(PdfWriter, WritesACompletePdfAndNoTemporaryFileRemains) {
  const fs::path target = dir / "A1.PDF";
  writePdf(onePage("Hola"), target.string(), shaper);
  const std::string bytes = fe::test::readFile(target);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  EXPECT_EQ(fileCount(), 1u);
}

TEST_F(PdfWriter, AFailureLeavesTheOlderPdfUntouchedAndNoPartialFile) {
  const fs::path target = dir / "A1.PDF";
  fe::test::writeFile(target, "older pdf");
  // A folder in the way of the rename: the PDF is complete in its temporary file, but cannot land.
  const fs::path blocked = dir / "blocked.PDF";
  fs::create_directories(blocked / "inside");
  EXPECT_THROW(writePdf(onePage("x"), blocked.string(), shaper), Error);
  EXPECT_EQ(fe::test::readFile(target), "older pdf");
  EXPECT_EQ(fileCount(), 2u);  // A1.PDF and the folder, no leftover temporary file
  // A folder that does not exist.
  EXPECT_TRUE(fe::test::throwsError([&] { writePdf(onePage("x"), (dir / "no" / "B.PDF").string(), shaper); },
                                    kind::EFileError, "B.PDF"));
}

}  // namespace
}  // namespace fe::report
