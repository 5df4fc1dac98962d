#include "report/render/pdf_writer.h"

#include "report/render/pdf_fonts.h"
#include "report/render/pdf_syntax.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/warnings.h"
#include "report/render/text_shaper.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/tool_output.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Glyphs keep the positions the font gives them at any size: nothing is rounded to whole points.
// Rounded, ten "i" of 6 points measured 10 pt instead of 13.3, and a blank of small text could
// shrink so far that a reader ran the words together.
TEST_F(PdfWriter, SmallTextKeepsExactGlyphPositions) {
  const struct {
    const char* text;
    double size;
    double widthPt;  // from the font's advances: "i" is 0.2222 em, "m" 0.8330 em
  } widths[] = {{"iiiiiiiiii", 6, 13.330}, {"mmmmmmmmmm", 5, 41.650}, {"iiiiiiiiii", 7.5, 16.663}};
  for (const auto& c : widths) {
    Font font;
    font.size = c.size;
    EXPECT_NEAR(shaper.shape(c.text, font, 0, false).lines.at(0).width * kPointsPerMm, c.widthPt, 0.01)
        << c.text << " at " << c.size;
  }
  const std::vector<std::string> lines = {"SOCIEDAD ANONIMA DE CAPITAL VARIABLE", "S. DE R.L. DE C.V. 1,234.56"};
  for (double size : {4.0, 5.0, 6.0}) {
    SCOPED_TRACE(size);
    LaidOutReport report;
    report.pages.push_back({215.9, 279.4, {}});
    for (size_t i = 0; i < lines.size(); ++i) {
      PageItem item = textItem(10, 10 + 5.0 * i, 190, lines[i]);
      item.font.size = size;
      report.pages[0].items.push_back(item);
    }
    const std::string pdf = (dir / "R.PDF").string();
    writePdf(report, pdf, shaper);
    EXPECT_EQ(toolOutput("pdftotext -raw '" + pdf + "' - | head -n 2"), lines[0] + "\n" + lines[1] + "\n");
  }
}

// A glyph shown for two texts copies as each: pango draws U+2010 and U+2011 with one hyphen, and
// every character no font has with the font's missing-glyph box, which must still copy as itself.
TEST_F(PdfWriter, AGlyphShownForSeveralTextsCopiesAsEach) {
  const std::vector<std::string> lines = {
      "guion\u2010normal y guion\u2011duro \u2011\u2010",  // one glyph, two texts
      "Hindi \u0928\u092E\u0938\u094D\u0924\u0947 Thai \u0E2A\u0E27\u0E31\u0E2A Hangul \uD55C\uAD6D",
      "bandera \U0001F1F2\U0001F1FD fin",
  };
  LaidOutReport report;
  report.pages.push_back({215.9, 279.4, {}});
  for (size_t i = 0; i < lines.size(); ++i) report.pages[0].items.push_back(textItem(10, 10 + 10.0 * i, 190, lines[i]));
  const fs::path pdf = dir / "G.PDF";
  std::vector<std::string> warnings;
  {
    fe::WarningSink sink([&](std::string_view w) { warnings.emplace_back(w); });
    writePdf(onePage("guion\u2011duro"), (dir / "plain.PDF").string(), shaper);
    EXPECT_TRUE(warnings.empty());  // a character the fonts have warns of nothing
    writePdf(report, pdf.string(), shaper);
  }
  ASSERT_EQ(warnings.size(), 1u);  // one warning per document, naming the characters
  // The first ten in code order, then how many more: 16 distinct characters in all.
  for (const char* named : {"U+0928 (\u0928)", "U+0E2A (\u0E2A)", "U+AD6D (\uAD6D)", " y 3 más"})
    EXPECT_NE(warnings[0].find(named), std::string::npos) << named << " in " << warnings[0];
  const std::string text = toolOutput("pdftotext -raw '" + pdf.string() + "' -");
  for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The missing characters print as boxes where they stand: ink between "Hindi" and "Thai".
  const Rendered shown = render(pdf);
  bool inked = false;
  for (double x = 22; x < 30 && !inked; x += 0.1)
    for (double y = 21; y < 24; y += 0.1) inked = inked || !near(shown.at(x, y), 0xFFFFFF);
  EXPECT_TRUE(inked);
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

// A page longer than readers must support (14,400 units a side) states a larger unit and stays one
// page: a roll ticket of 900 concepts is about 7 m. Ordinary pages keep units of one point.
TEST_F(PdfWriter, LongRollPagesStateALargerUnit) {
  const struct {
    double heightMm;
    const char* unit;  // "" for none
    const char* mediaBox;
  } cases[] = {{279.4, "", "[0 0 612 792 ]"},
               {5079, "", "[0 0 226.772 14397.165 ]"},  // just within the limit
               {6995.6, "/UserUnit 1.38", "[0 0 164.327 14369.599 ]"}};  // 19,830 pt: 900 concepts
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heightMm);
    LaidOutReport report;
    report.pages.push_back({c.heightMm < 300 ? 215.9 : 80, c.heightMm, {}});
    report.pages[0].items.push_back(textItem(5, 5, 60, "arriba"));
    report.pages[0].items.push_back(textItem(5, c.heightMm - 10, 60, "abajo"));
    const fs::path pdf = dir / "L.PDF";
    writePdf(report, pdf.string(), shaper);
    const std::string page = fe::test::readFile(pdf);  // page dictionaries are written plain
    EXPECT_NE(page.find(std::string("/MediaBox ") + c.mediaBox), std::string::npos) << c.mediaBox;
    EXPECT_EQ(page.find("/UserUnit") != std::string::npos, *c.unit != 0);
    EXPECT_EQ(page.find("/Version /1.6") != std::string::npos, *c.unit != 0);  // /UserUnit came with 1.6
    if (*c.unit) EXPECT_NE(page.find(c.unit), std::string::npos);
    EXPECT_EQ(toolOutput("pdftotext -raw '" + pdf.string() + "' -"), "arriba\nabajo\n\f");
    EXPECT_NE(toolOutput("qpdf --check '" + pdf.string() + "'").find("No syntax or stream encoding errors"),
              std::string::npos);
  }
}

// What the writer cannot write as a number is refused, and leaves no file.
TEST_F(PdfWriter, CoordinatesThatAreNoNumbersAreRefused) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
    SCOPED_TRACE(bad);
    LaidOutReport report = onePage("x");
    report.pages[0].items[0].x = bad;
    EXPECT_TRUE(fe::test::throwsError([&] { writePdf(report, (dir / "N.PDF").string(), shaper); }, kind::EFileError,
                                      "no es un número finito"));
    EXPECT_EQ(fileCount(), 0u);
  }
}

// Every object a file reserves must be written before it is finished.
TEST(PdfFile, AReservedObjectNeverWrittenIsRefused) {
  pdf::PdfFile file;
  const int written = file.reserve(), forgotten = file.reserve();
  file.object(written, "<< >>");
  EXPECT_TRUE(fe::test::throwsError([&] { file.finish(written, written); }, kind::EFileError,
                                    "el objeto " + std::to_string(forgotten) + " se reservó y no se escribió"));
}

// Subsets with extra glyphs are kept for the 64 most recently used sets per face: a document that
// prints what one of the last 64 printed makes no subset, one that printed before them makes one.
TEST_F(PdfWriter, TheMostRecentlyUsedSubsetsAreKept) {
  std::vector<std::string> letters;  // Cyrillic and Greek: beyond the subset every document shares
  auto twoByteUtf8 = [](unsigned c) { return std::string{char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))}; };
  for (unsigned c = 0x0410; c < 0x0450; ++c) letters.push_back(twoByteUtf8(c));
  for (unsigned c = 0x03B1; c <= 0x03C9; ++c)
    if (c != 0x03C2) letters.push_back(twoByteUtf8(c));
  ASSERT_GT(letters.size(), 80u);
  for (const std::string& letter : letters) pdfBytes(onePage(letter), shaper);
  const size_t before = pdf::subsetsMade();
  for (size_t i = letters.size() - 64; i < letters.size(); ++i) pdfBytes(onePage(letters[i]), shaper);
  EXPECT_EQ(pdf::subsetsMade(), before);
  pdfBytes(onePage(letters[letters.size() - 65]), shaper);
  EXPECT_EQ(pdf::subsetsMade(), before + 1);
}

TEST_F(PdfWriter, AReportWithoutPagesIsOneBlankPage) {
  const std::string pdf = (dir / "E.PDF").string();
  writePdf(LaidOutReport{}, pdf, shaper);
  EXPECT_NE(toolOutput("qpdf --check '" + pdf + "'").find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_NE(toolOutput("pdfinfo '" + pdf + "'").find("Pages:           1\n"), std::string::npos);
}

}  // namespace
}  // namespace fe::report
