#include "report/render/pdf_writer.h"

#include "common/clock.h"
#include "common/error.h"
#include "report/render/text_shaper.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/tool_output.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fe::report {
namespace {
namespace fs = std::filesystem;

PageItem textItem(double x, double y, double width, const std::string& text) {
  PageItem item;
  item.kind = ItemKind::Text;
  item.component = "t";
  item.x = x, item.y = y, item.width = width, item.height = 5, item.baseline = 4;
  item.text = text;
  return item;
}

LaidOutReport onePage(const std::string& text) {
  LaidOutReport r;
  r.title = "Factura";
  r.pages.push_back({215.9, 279.4, {textItem(10, 10, 100, text)}});
  return r;
}

// Standard output only: the checks read what the tools print there.
std::string toolOutput(const std::string& command) { return fe::test::toolOutput(command, false); }

// A page rendered by poppler at 10 pixels per millimetre.
struct Rendered {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t at(double xMm, double yMm) const {
    const size_t i = (static_cast<size_t>(yMm * 10) * width + static_cast<size_t>(xMm * 10)) * 3;
    return (static_cast<unsigned char>(rgb[i]) << 16) | (static_cast<unsigned char>(rgb[i + 1]) << 8) |
           static_cast<unsigned char>(rgb[i + 2]);
  }
};

Rendered render(const fs::path& pdf) {
  const fs::path prefix = pdf.parent_path() / "page";
  toolOutput("pdftoppm -r 254 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + prefix.string() + "'");
  std::istringstream ppm(fe::test::readFile(prefix.string() + ".ppm"));
  Rendered page;
  std::string magic;
  int maximum = 0;
  ppm >> magic >> page.width >> page.height >> maximum;
  ppm.get();
  page.rgb.assign(std::istreambuf_iterator<char>(ppm), {});
  EXPECT_EQ(page.rgb.size(), static_cast<size_t>(page.width) * page.height * 3);
  return page;
}

// Channels within a few steps of each other: antialiasing and colour rounding differ by a unit or two.
bool near(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
  return true;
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

// Whatever the characters, a reader gets back the text that was printed, and every font is
// embedded: accents and signs of the shared subset, letters beyond it (which get a subset of their
// own), and a character only the system's fonts have.
TEST_F(PdfWriter, ReadersGetBackThePrintedTextFromEmbeddedFonts) {
  const std::vector<std::string> lines = {"Factura Nº 10234 — Peñasco & Hijos (S.A.) 50% ¿ó?", "firma fluida ffi",
                                          "Łódź Ærø Ωмега", "Entrega ★ urgente"};
  LaidOutReport report;
  report.pages.push_back({215.9, 279.4, {}});
  for (size_t i = 0; i < lines.size(); ++i) report.pages[0].items.push_back(textItem(10, 10 + 10.0 * i, 190, lines[i]));
  report.pages[0].items.back().font.bold = true;
  const std::string pdf = (dir / "T.PDF").string();
  writePdf(report, pdf, shaper);
  const std::string text = toolOutput("pdftotext -layout '" + pdf + "' -");
  for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  const std::string fonts = toolOutput("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("+LiberationSans "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("+LiberationSans-Bold"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded, as a subset, with its text map:\n"
                                                    << fonts;
  EXPECT_NE(toolOutput("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"), std::string::npos);
}

// A text broken between characters is shaped once and drawn part by part: each line shows its own
// characters and no other.
TEST_F(PdfWriter, LinesOfOneShapedTextShowOnlyTheirOwnCharacters) {
  std::string seal;
  for (int i = 0; i < 300; ++i)
    seal += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 11) % 64];
  Font font;
  font.size = 6;
  const ShapedText shaped = shaper.shape(seal, font, 80, true);
  ASSERT_GE(shaped.lines.size(), 3u);
  LaidOutReport report;
  report.pages.push_back({215.9, 279.4, {}});
  for (size_t i = 0; i < shaped.lines.size(); ++i) {
    PageItem item = textItem(20, 20 + 5.0 * i, 80, shaped.lines[i].text);
    item.font = font;
    item.textWidth = shaped.lines[i].width;
    item.shapedParagraph = shaped.layout;
    item.lineIndex = shaped.lines[i].layoutLine;
    item.textStart = shaped.lines[i].start;
    item.textEnd = shaped.lines[i].end;
    report.pages[0].items.push_back(item);
  }
  const std::string pdf = (dir / "S.PDF").string();
  writePdf(report, pdf, shaper);
  std::string expected;
  for (const TextLine& line : shaped.lines) expected += line.text + "\n";
  EXPECT_EQ(toolOutput("pdftotext -raw '" + pdf + "' - | head -n " + std::to_string(shaped.lines.size())), expected);
}

// Colours, transparency, pictures with and without smoothing or an alpha channel, and the clip of a
// text too wide for its box, as poppler paints them.
TEST_F(PdfWriter, ShapesPicturesAndClipsPaintWhereTheLayoutPutsThem) {
  LaidOutPage page{60, 60, {}};
  PageItem red;
  red.kind = ItemKind::Rectangle;
  red.x = 5, red.y = 5, red.width = 10, red.height = 10, red.fillColor = 0xFFFF0000;
  PageItem halfBlue = red;
  halfBlue.x = 20, halfBlue.fillColor = 0x800000FF;
  PageItem frame = red;
  frame.x = 35, frame.fillColor = 0, frame.penWidth = 1, frame.penColor = 0xFF00FF00;
  PageItem line;
  line.kind = ItemKind::Line;
  line.x = 5, line.y = 20, line.width = 50, line.height = 0, line.penWidth = 1, line.penColor = 0xFF000000;
  // A picture whose left half is transparent and right half opaque green, smoothed.
  auto faded = std::make_shared<Picture>();
  faded->bitmap.width = 8, faded->bitmap.height = 8;
  for (int i = 0; i < 64; ++i) faded->bitmap.pixels.push_back(i % 8 < 4 ? 0x00000000 : 0xFF00C000);
  PageItem fadedItem;
  fadedItem.kind = ItemKind::Image;
  fadedItem.x = 5, fadedItem.y = 25, fadedItem.width = 16, fadedItem.height = 16, fadedItem.picture = faded;
  // A black and white checkerboard of 3 x 3 pixel blocks, drawn unsmoothed (the QR code's kind).
  auto checker = std::make_shared<Picture>();
  checker->smooth = false;
  checker->bitmap.width = checker->bitmap.height = 6;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) checker->bitmap.pixels.push_back((x / 3 + y / 3) % 2 ? 0xFFFFFFFF : 0xFF000000);
  PageItem checkerItem = fadedItem;
  checkerItem.x = 30, checkerItem.picture = checker;
  // A long text in a narrow box: nothing may show beyond the box.
  PageItem overrun = textItem(5, 45, 10, "MMMMMMMMMMMMMMMMMMMM");
  overrun.font.size = 14;
  overrun.textWidth = 80;
  page.items = {red, halfBlue, frame, line, fadedItem, checkerItem, overrun};
  LaidOutReport report;
  report.pages.push_back(page);
  const fs::path pdf = dir / "P.PDF";
  writePdf(report, pdf.string(), shaper);
  const Rendered shown = render(pdf);
  ASSERT_GE(shown.width, 600);
  const struct {
    const char* what;
    double x, y;
    uint32_t color;
  } cases[] = {
      {"red fill", 10, 10, 0xFF0000},
      {"half blue over white", 25, 10, 0x7F7FFF},
      {"frame's inside", 40, 10, 0xFFFFFF},
      {"frame's edge", 35, 10, 0x00FF00},
      {"line", 30, 20, 0x000000},
      {"transparent half", 8, 33, 0xFFFFFF},
      {"opaque half", 18, 33, 0x00C000},
      {"checker's dark block", 32, 27, 0x000000},
      {"checker's light block", 38, 27, 0xFFFFFF},
      {"beyond the clipped text's box", 30, 47, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(near(shown.at(c.x, c.y), c.color)) << c.what << ": " << std::hex << shown.at(c.x, c.y);
  }
  // The clipped text shows inside its box.
  bool inked = false;
  for (double x = 5.5; x < 14.5; x += 0.1) inked = inked || shown.at(x, 47.5) != 0xFFFFFF;
  EXPECT_TRUE(inked);
}

TEST_F(PdfWriter, PagesKeepTheirSizesAndTheOutlineNamesEach) {
  LaidOutReport report;
  report.title = "Factura Peñasco";
  report.pages.push_back({215.9, 279.4, {textItem(10, 10, 100, "uno")}});
  report.pages.push_back({80, 200, {textItem(10, 10, 60, "dos")}});
  const std::string pdf = (dir / "O.PDF").string();
  writePdf(report, pdf, shaper);
  const std::string info = toolOutput("pdfinfo -f 1 -l 2 '" + pdf + "'");
  EXPECT_NE(info.find("Title:           Factura Peñasco"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  226.772 x 566.929 pts"), std::string::npos) << info;
  const std::string outline = toolOutput("qpdf --json --json-key=outlines '" + pdf + "'");
  for (const char* title : {"Factura Peñasco", "Página 1", "Página 2"})
    EXPECT_NE(outline.find(title), std::string::npos) << title << "\n" << outline;
}

// The same report printed at the same instant gives the same bytes, whatever was printed between:
// kept subsets never depend on the documents before.
TEST_F(PdfWriter, TheSameReportGivesTheSameBytes) {
  fe::ScopedNow fixed(fe::localInstant({2024, 2, 29, 12, 0, 0}));
  const std::string first = (dir / "1.PDF").string(), other = (dir / "2.PDF").string(),
                    again = (dir / "3.PDF").string();
  writePdf(onePage("Año fiscal"), first, shaper);
  writePdf(onePage("Ærø Łódź ĳ"), other, shaper);
  writePdf(onePage("Año fiscal"), again, shaper);
  EXPECT_EQ(fe::test::readFile(first), fe::test::readFile(again));
  EXPECT_NE(toolOutput("pdftotext '" + other + "' -").find("Ærø Łódź ĳ"), std::string::npos);
}

TEST_F(PdfWriter, AReportWithoutPagesIsOneBlankPage) {
  const std::string pdf = (dir / "E.PDF").string();
  writePdf(LaidOutReport{}, pdf, shaper);
  EXPECT_NE(toolOutput("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_NE(toolOutput("pdfinfo '" + pdf + "'").find("Pages:           1\n"), std::string::npos);
}

}  // namespace
}  // namespace fe::report
