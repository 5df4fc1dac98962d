// How a dynamic band grows: rows that stretch to their tallest member, components that move down
// with the one they follow, values shrunk to fit their box, and the report of every clipped line.
#include "memory_data.h"
#include "report/render/component_shift.h"
#include "report/render/report_layout.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace fe::report {
namespace {
using namespace fe::report::testing;

const std::string kLongName =
    "COMERCIALIZADORA Y DISTRIBUIDORA INTERNACIONAL DE PRODUCTOS FARMACEUTICOS DEL NORTE SA DE CV";

// Two names side by side in one row, with the document data under both: however differently the
// names wrap, the data below starts at one height, under the taller name.
const char* kTemplate = R"(<report name="filas">
  <pageHeader height="8">
    <dbtext name="folio" x="150" y="0" width="15" height="4" pipeline="Doc" field="Folio"/>
    <dbtext name="folioAjustado" x="170" y="0" width="15" height="4" shrink="true" pipeline="Doc" field="Folio"/>
  </pageHeader>
  <body pipeline="Doc">
    <detail height="30">
      <rect name="marcoA" x="0" y="1" width="90" height="4" row="nombres"/>
      <dbmemo name="nombreA" x="1" y="1" width="80" height="4" row="nombres" pipeline="Doc" field="NombreA"/>
      <dbmemo name="nombreB" x="100" y="1" width="80" height="4" row="nombres" pipeline="Doc" field="NombreB"/>
      <rect name="marcoB" x="99" y="0" width="82" height="6" stretchTo="nombreB"/>
      <label name="fechaTit" x="1" y="12" width="40" height="4" text="Fecha"/>
      <label name="monedaTit" x="100" y="12" width="40" height="4" text="Moneda"/>
      <label name="nota" x="120" y="20" width="30" height="4" text="Nota" shiftRelativeTo="corto"/>
      <dbmemo name="corto" x="0" y="17" width="20" height="4" pipeline="Doc" field="NombreA"/>
      <dbtext name="espacios" x="1" y="25" width="80" height="4" pipeline="Doc" field="Espacios"/>
      <dbmemo name="fijo" x="100" y="25" width="30" height="4" stretch="false" pipeline="Doc" field="NombreB"/>
    </detail>
  </body>
</report>)";

struct Printed {
  LaidOutReport laid;
  const PageItem* first(const std::string& component) const {
    for (const auto& page : laid.pages)
      for (const auto& item : page.items)
        if (item.component == component) return &item;
    return nullptr;
  }
  std::string text(const std::string& component) const {
    std::string all;
    for (const auto& page : laid.pages)
      for (const auto& item : page.items)
        if (item.component == component) all += (all.empty() ? "" : "|") + item.text;
    return all;
  }
};

Printed print(const std::string& nameA, const std::string& nameB, const std::string& folio) {
  Report report = parseTemplate(kTemplate, "filas.xml");
  MemoryData data;
  Row row;
  row.values = {{"NombreA", text(nameA)},
                {"NombreB", text(nameB)},
                {"Folio", text(folio)},
                {"Espacios", text("  Calle   Uno\r\n  Num. 5  ")}};
  data.add("ppDoc", "Doc").ownRows.push_back(row);
  TextShaper shaper;
  return {layoutReport(report, data, {}, LayoutOptions{}, shaper)};
}

TEST(BandGrowth, RowsStretchToTheirTallestMemberAndPushEverythingBelowAlike) {
  for (const auto& [a, b] : {std::pair{kLongName, std::string("CLIENTE")}, std::pair{std::string("EMISOR"), kLongName},
                             std::pair{std::string("EMISOR"), std::string("CLIENTE")}}) {
    const Printed p = print(a, b, "1");
    const PageItem* fecha = p.first("fechaTit");
    const PageItem* moneda = p.first("monedaTit");
    const PageItem* marco = p.first("marcoA");
    ASSERT_TRUE(fecha && moneda && marco);
    EXPECT_NEAR(fecha->y, moneda->y, 0.001) << a << " / " << b;
    const bool grew = a.size() > 20 || b.size() > 20;
    EXPECT_EQ(fecha->y > p.first("nombreA")->y + 11.5, grew);
    // The frame of the row reaches the bottom of the taller name.
    double lowest = 0;
    for (const auto& item : p.laid.pages[0].items)
      if (item.component == "nombreA" || item.component == "nombreB") lowest = std::max(lowest, item.y + item.height);
    EXPECT_GE(marco->y + marco->height + 0.001, lowest);
    EXPECT_LT(marco->y + marco->height, fecha->y + 0.001);
  }
}

TEST(BandGrowth, ShiftRelativeToFollowsANamedComponentWithoutSharedWidth) {
  const Printed grown = print(kLongName, "CLIENTE", "1");
  const Printed plain = print("EMISOR", "CLIENTE", "1");
  const double growth = grown.first("corto")->y - plain.first("corto")->y;  // "corto" moves with the names
  EXPECT_GT(grown.first("nota")->y - plain.first("nota")->y, growth + 3);   // and "nota" with "corto"'s growth
}

// A frame that ends with its text ends there, however much grows further down the band ("corto").
// "nombreB" shares its row with the long "nombreA".
TEST(BandGrowth, StretchToEndsAFrameWithTheComponentItSurrounds) {
  for (const std::string& name : {std::string("CLIENTE"), kLongName}) {
    const Printed p = print(kLongName, name, "1");
    const PageItem* marco = p.first("marcoB");
    ASSERT_TRUE(marco);
    double nameBottom = 0;  // of the last line of the taller name: the row prints them as tall
    for (const auto& item : p.laid.pages[0].items)
      if (item.component == "nombreA" || item.component == "nombreB")
        nameBottom = std::max(nameBottom, item.y + item.height);
    EXPECT_NEAR(marco->y + marco->height, nameBottom + 1, 0.001) << name;
    EXPECT_LT(marco->y + marco->height, p.first("monedaTit")->y + 0.001) << name;
  }
}

TEST(BandGrowth, EveryClippedLineIsReportedAndShrinkToFitAvoidsClipping) {
  const Printed p = print("EMISOR", kLongName, "0010020040050060");
  std::vector<std::string> clipped;
  for (const auto& c : p.laid.clipped) clipped.push_back(c.component);
  EXPECT_EQ(std::count(clipped.begin(), clipped.end(), "folio"), 1);
  EXPECT_GE(std::count(clipped.begin(), clipped.end(), "fijo"), 1);  // a memo that may not grow
  EXPECT_EQ(std::count(clipped.begin(), clipped.end(), "folioAjustado"), 0);
  EXPECT_EQ(p.text("folioAjustado"), "0010020040050060");
  EXPECT_LT(p.first("folioAjustado")->font.size, 10);
  EXPECT_LE(p.first("folioAjustado")->textWidth, 15.001);

  const Printed fits = print("EMISOR", "CLIENTE", "123");
  EXPECT_TRUE(fits.laid.clipped.empty());
  EXPECT_EQ(fits.first("folioAjustado")->font.size, 10);
}

TEST(BandGrowth, OneLineValuesCollapseBlanksAndLineBreaks) {
  EXPECT_EQ(print("A", "B", "1").text("espacios"), "Calle Uno Num. 5");
}

// A seal broken over lines must read back as it is: no hyphen may be drawn at a break, and every
// line but the last is full, although "/" and "+" would allow breaks.
TEST(BandGrowth, SealsBreakWithoutHyphensIntoFullLines) {
  std::string seal;
  for (int i = 0; i < 344; ++i)
    seal += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7) % 64];
  TextShaper shaper;
  Font font;
  font.size = 6;
  const ShapedText shaped = shaper.shape(seal, font, 60, true);
  ASSERT_GE(shaped.lines.size(), 3u);
  std::string joined;
  int index = 0;
  for (const TextLine& line : shaped.lines) {
    ++index;
    joined += line.text;
    // The glyphs the PDF draws for the line: those of its part of the shaped paragraph.
    PangoLayoutLine* pl = pango_layout_get_line_readonly(shaped.layout.get(), line.layoutLine);
    ASSERT_NE(pl, nullptr);
    const int end = line.end >= 0 ? line.end : pl->start_index + pl->length;
    int glyphs = 0;
    for (GSList* r = pl->runs; r; r = r->next) {
      const auto* run = static_cast<PangoGlyphItem*>(r->data);
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const int byte = run->item->offset + run->glyphs->log_clusters[i];
        glyphs += byte >= line.start && byte < end;
      }
    }
    EXPECT_EQ(glyphs, static_cast<int>(line.text.size())) << "line " << index << " draws other than its characters";
    if (index < static_cast<int>(shaped.lines.size())) {
      EXPECT_GT(line.width, 58) << "line " << index;
    }
  }
  EXPECT_EQ(joined, seal);
}

// The shift rule, stated plainly: each component moves down by the greatest growth of a component
// above it (ending at or above its top) that shares some of its width.
std::vector<double> naiveShifts(const std::vector<detail::ShiftBox>& boxes) {
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y; });
  std::vector<double> shift(boxes.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& p = boxes[order[i]];
    for (size_t j = 0; j < i; ++j) {
      const auto& a = boxes[order[j]];
      const bool shares = a.x < p.x + p.width - 0.001 && p.x < a.x + a.width - 0.001;
      if (shares && a.y + a.height <= p.y + 0.001)
        shift[order[i]] = std::max(shift[order[i]], shift[order[j]] + a.printedHeight - a.height);
    }
  }
  return shift;
}

std::vector<detail::ShiftBox> randomBoxes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pos(0, 40), size(1, 12), grow(0, 3);
  std::vector<detail::ShiftBox> boxes(n);
  for (auto& b : boxes) {
    b.x = pos(random) * 2.5, b.y = pos(random) * 2.5, b.width = size(random) * 2.5, b.height = size(random);
    b.printedHeight = b.height + (grow(random) == 0 ? size(random) : 0);
  }
  return boxes;
}

TEST(ComponentShift, AgreesWithThePlainRuleOnRandomBands) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    const auto boxes = randomBoxes(60, seed);
    const auto fast = detail::shiftComponents(boxes);
    const auto plain = naiveShifts(boxes);
    for (size_t i = 0; i < boxes.size(); ++i)
      ASSERT_NEAR(fast[i].shift, plain[i], 1e-9) << "seed " << seed << " box " << i;
  }
}

// The work grows as n log n: sixteen times the components take well under sixteen squared times
// the steps (the rule applied pair by pair took n²/2 comparisons: 20,000 components 1.3 s,
// 100,000 over a minute).
TEST(ComponentShift, WorkGrowsAsNLogN) {
  auto stepsFor = [](size_t n) {
    size_t steps = 0;
    detail::shiftComponents(randomBoxes(n, 7), &steps);
    return static_cast<double>(steps);
  };
  const double small = stepsFor(2000), large = stepsFor(32000);
  EXPECT_LT(large / small, 16 * 2.5);
  EXPECT_LT(large, 32000.0 * std::log2(32000.0) * 8);
}

}  // namespace
}  // namespace fe::report
