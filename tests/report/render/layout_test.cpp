// Golden tests of the laid-out pages: what each page draws, where, in which font, as text,
// compared with a stored reference (FE_UPDATE_GOLDEN=1 rewrites the references, and the run fails until they are
// reviewed).
#include "common/error.h"
#include "memory_data.h"
#include "report/render/layout_dump.h"
#include "report/render/report_layout.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"
#include "tests/support/expect_error.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fe::report {
namespace {
using namespace fe::report::testing;

const std::string kGoldenDir = FE_SOURCE_DIR "/tests/report/render/golden/";

void expectGolden(const std::string& name, const std::string& actual) {
  fe::test::expectGolden(kGoldenDir + name, actual);
}

// An invoice-like report: page header and footer with "Página N de M", a subreport of lines with
// a repeated column header, a group per category with its own sum, page and report sums, and a
// seal without blanks that must wrap inside its box.
const char* kTemplate = R"(<report name="prueba">
  <page width="215.9" height="279.4" marginTop="10" marginBottom="10" marginLeft="10" marginRight="10"/>
  <pageHeader height="12">
    <dbtext name="folio" x="0" y="0" width="80" height="6" size="12" bold="true" pipeline="Factura" field="Folio"/>
    <line name="headerRule" x="0" y="10" width="195.9" height="1" pen="0.3"/>
  </pageHeader>
  <pageFooter height="8">
    <dbcalc name="pageSum" x="0" y="1" width="60" height="5" pipeline="Lineas" field="Importe" reset="page" format="#,##0.00"/>
    <sysvar name="pages" type="pageNofM" x="135.9" y="1" width="60" height="5" align="right"/>
  </pageFooter>
  <body pipeline="ppFactura">
    <detail height="40">
      <label name="tituloLineas" x="0" y="0" width="100" height="6" text="Conceptos" bold="true"/>
      <subreport name="lineas" pipeline="Lineas" x="0" y="8" width="195.9" height="10">
        <columnHeader height="6">
          <rect name="headerFill" x="0" y="0" width="195.9" height="6" fill="#E0E0E0"/>
          <label name="hDesc" x="2" y="0.5" width="120" height="5" text="Descripción" bold="true"/>
          <label name="hImporte" x="150" y="0.5" width="44" height="5" text="Importe" bold="true" align="right"/>
        </columnHeader>
        <group name="categoria" field="Categoria">
          <header height="6"><dbtext name="gCat" x="2" y="0.5" width="100" height="5" pipeline="Lineas" field="Categoria" italic="true"/></header>
          <footer height="6"><dbcalc name="gSum" x="150" y="0.5" width="44" height="5" pipeline="Lineas" field="Importe" reset="group" group="categoria" format="#,##0.00"/></footer>
        </group>
        <detail height="6">
          <dbmemo name="desc" x="2" y="0.5" width="120" height="5" pipeline="Lineas" field="Descripcion"/>
          <dbtext name="importe" x="150" y="0.5" width="44" height="5" pipeline="Lineas" field="Importe" format="$#,##0.00" align="right"/>
          <line name="rowRule" x="0" y="0" width="195.9" height="6" side="bottom" pen="0.1" stretchWithBand="true"/>
        </detail>
        <summary height="7"><dbcalc name="total" x="150" y="1" width="44" height="5" pipeline="Lineas" field="Importe" format="#,##0.00" bold="true"/></summary>
      </subreport>
      <label name="selloTitulo" x="0" y="20" width="100" height="5" text="Sello digital" size="7" bold="true"/>
      <dbmemo name="sello" x="0" y="25" width="120" height="4" size="6" pipeline="Factura" field="Sello"/>
      <rect name="selloBox" x="0" y="19.5" width="122" height="10" pen="0.2" stretchWithBand="true"/>
    </detail>
  </body>
</report>)";

LaidOutReport layoutSample(int lineCount, const std::string& longDescription = "",
                           const std::function<void(Report&)>& adjust = {}) {
  static Report report = parseTemplate(kTemplate, "prueba.xml");
  Report copy = cloneReport(report);
  if (adjust) adjust(copy);
  MemoryData data;
  auto& factura = data.add("ppFactura", "Factura");
  auto& lineas = data.add("ppLineas", "Lineas", &factura);
  Row invoice;
  invoice.values["Folio"] = text("Factura A-1507");
  std::string seal;
  for (int i = 0; i < 344; ++i)
    seal += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7) % 64];
  invoice.values["Sello"] = text(seal);
  for (int i = 0; i < lineCount; ++i) {
    Row line;
    line.values["Categoria"] = text(i < lineCount / 2 ? "Servicios" : "Refacciones");
    line.values["Descripcion"] =
        text(i == 1 && !longDescription.empty() ? longDescription : "Concepto " + std::to_string(i + 1));
    line.values["Importe"] = number(100.5 * (i + 1));
    invoice.details["ppLineas"].push_back(line);
  }
  factura.ownRows.push_back(invoice);
  (void)lineas;
  TextShaper shaper;
  return layoutReport(copy, data, {}, LayoutOptions{}, shaper);
}

TEST(ReportLayout, OnePageInvoiceMatchesReference) { expectGolden("one_page.txt", dumpLayout(layoutSample(4))); }

// The summary's running calculation over the four lines 100.50, 201.00, 301.50 and 402.00.
TEST(ReportLayout, RunningCalculationsShowTheirKind) {
  const std::pair<CalcKind, std::string> cases[] = {{CalcKind::Sum, "1,005.00"},
                                                    {CalcKind::Count, "4.00"},
                                                    {CalcKind::Average, "251.25"},
                                                    {CalcKind::Minimum, "100.50"},
                                                    {CalcKind::Maximum, "402.00"}};
  for (const auto& [calc, expected] : cases) {
    const CalcKind kind = calc;
    const LaidOutReport laid = layoutSample(4, "", [kind](Report& r) { r.findComponent("total")->calc = kind; });
    std::string shown;
    for (const auto& item : laid.pages.at(0).items)
      if (item.component == "total") shown = item.text;
    EXPECT_EQ(shown, expected) << static_cast<int>(calc);
  }
  // The loader reads the kind, and refuses one it does not know.
  const std::string withCount = std::string(kTemplate).replace(std::string(kTemplate).find("name=\"total\""), 12,
                                                               "name=\"total\" calc=\"count\"");
  EXPECT_EQ(parseTemplate(withCount, "t.xml").findComponent("total")->calc, CalcKind::Count);
  const std::string bad = std::string(kTemplate).replace(std::string(kTemplate).find("name=\"total\""), 12,
                                                         "name=\"total\" calc=\"median\"");
  EXPECT_THROW(parseTemplate(bad, "t.xml"), fe::Error);
}

// The items a component drew on a page, in drawing order.
std::vector<const PageItem*> itemsOf(const LaidOutPage& page, const std::string& component) {
  std::vector<const PageItem*> found;
  for (const auto& item : page.items)
    if (item.component == component) found.push_back(&item);
  return found;
}

// "$1,234.50" or "1,234.50" as a number.
double amountOf(std::string text) {
  std::erase_if(text, [](char c) { return c == '$' || c == ','; });
  return std::stod(text);
}

// Seventy lines flow over the pages: each line once and in order, the column header above the
// first row of every page with rows, each page's sum over that page's rows, "Página N de M".
TEST(ReportLayout, LinesFlowOntoNewPagesWithRepeatedHeadersAndPageCounts) {
  const LaidOutReport laid = layoutSample(70);
  ASSERT_GE(laid.pages.size(), 2u);
  expectGolden("three_pages.txt", dumpLayout(laid));

  int next = 1;
  const std::string count = std::to_string(laid.pages.size());
  for (size_t p = 0; p < laid.pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const LaidOutPage& page = laid.pages[p];
    const auto rows = itemsOf(page, "desc");
    for (const PageItem* row : rows) EXPECT_EQ(row->text, "Concepto " + std::to_string(next++));
    const auto header = itemsOf(page, "hDesc");
    if (!rows.empty()) {
      ASSERT_EQ(header.size(), 1u);
      EXPECT_LT(header[0]->y + header[0]->height, rows.front()->y + 0.001);
    }
    double rowsSum = 0;
    for (const PageItem* amount : itemsOf(page, "importe")) rowsSum += amountOf(amount->text);
    const auto pageSum = itemsOf(page, "pageSum");
    ASSERT_EQ(pageSum.size(), 1u);
    EXPECT_NEAR(amountOf(pageSum[0]->text), rowsSum, 0.001);
    const auto pages = itemsOf(page, "pages");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->text, "Página " + std::to_string(p + 1) + " de " + count);
  }
  EXPECT_EQ(next, 71);
}

// A 1,000-character description breaks into lines one under the other; its row grows to hold
// them, and everything below the row moves down by as much as the row grew, while what lies above
// it, and the page footer, stay where a one-line description leaves them.
TEST(ReportLayout, LongDescriptionGrowsItsRowAndPushesTheRestDown) {
  std::string description;
  while (description.size() < 1000) description += "Descripción larga del concepto con palabras ";
  const LaidOutReport grown = layoutSample(3, description.substr(0, 1000));
  expectGolden("long_description.txt", dumpLayout(grown));

  const LaidOutReport plain = layoutSample(3);
  ASSERT_EQ(grown.pages.size(), 1u);
  ASSERT_EQ(plain.pages.size(), 1u);
  const LaidOutPage& g = grown.pages[0];
  const LaidOutPage& p = plain.pages[0];

  std::vector<const PageItem*> lines;  // the long description's lines
  for (const PageItem* item : itemsOf(g, "desc"))
    if (item->text.rfind("Concepto ", 0) != 0) lines.push_back(item);
  ASSERT_GT(lines.size(), 5u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i]->y, lines[i - 1]->y + lines[i - 1]->height - 0.001);

  const auto grownRules = itemsOf(g, "rowRule");
  const auto plainRules = itemsOf(p, "rowRule");
  ASSERT_EQ(grownRules.size(), 3u);
  ASSERT_EQ(plainRules.size(), 3u);
  const auto plainRows = itemsOf(p, "desc");
  ASSERT_EQ(plainRows.size(), 3u);
  const double rowTop = plainRows[1]->y;
  EXPECT_DOUBLE_EQ(lines.front()->y, rowTop);
  // The row ends below the last line by the room the template leaves below the description's box
  // (the row's 6 mm less the box's 0.5 + 5 mm), where its rule is drawn.
  constexpr double kRoomBelowDescription = 6 - (0.5 + 5);
  EXPECT_NEAR(grownRules[1]->y - (lines.back()->y + lines.back()->height), kRoomBelowDescription, 0.001);
  const double growth = grownRules[1]->y - plainRules[1]->y;
  EXPECT_GT(growth, 0);
  std::map<std::string, size_t> seen;  // how many items of each component were compared
  for (const auto& item : p.items) {
    if (&item == plainRows[1]) continue;  // the one-line description the long one replaces
    const size_t index = seen[item.component]++;
    std::vector<const PageItem*> counterparts = itemsOf(g, item.component);
    if (item.component == "desc")
      std::erase_if(counterparts, [&](const PageItem* c) { return c->text.rfind("Concepto ", 0) != 0; });
    ASSERT_LT(index, counterparts.size()) << item.component;
    const bool footer = item.component == "pageSum" || item.component == "pages";  // stays at the page's foot
    const double expectedShift = footer || item.y <= rowTop + 0.001 ? 0 : growth;
    EXPECT_NEAR(counterparts[index]->y - item.y, expectedShift, 0.001) << item.component << " \"" << item.text << "\"";
  }
}

// Properties that must hold on every page whatever the content: nothing drawn into the footer
// band except the footer, nothing below the page's bottom margin, every line of the seal inside
// its box.
TEST(ReportLayout, BandsNeverOverlapTheFooterWith500Lines) {
  const LaidOutReport laid = layoutSample(500);
  const double footerTop = 279.4 - 10 - 8;
  for (size_t p = 0; p < laid.pages.size(); ++p) {
    for (const auto& item : laid.pages[p].items) {
      const bool footer = item.component == "pageSum" || item.component == "pages";
      if (!footer) {
        EXPECT_LE(item.y + item.height, footerTop + 0.001) << item.component << " on page " << p + 1;
      }
      EXPECT_LE(item.y + item.height, 279.4 - 10 + 0.001) << item.component;
      if (item.component == "pages") {
        EXPECT_EQ(item.text, "Página " + std::to_string(p + 1) + " de " + std::to_string(laid.pages.size()));
      }
    }
  }
  // The seal lies on the last page: its lines are inside the box that stretched around them.
  const auto& last = laid.pages.back().items;
  const PageItem* box = nullptr;
  std::string sealText;
  for (const auto& item : last)
    if (item.component == "selloBox") box = &item;
  ASSERT_NE(box, nullptr);
  int sealLines = 0;
  for (const auto& item : last) {
    if (item.component != "sello") continue;
    ++sealLines;
    sealText += item.text;
    EXPECT_GE(item.y, box->y);
    EXPECT_LE(item.y + item.height, box->y + box->height + 0.001);
  }
  EXPECT_GE(sealLines, 3);
  EXPECT_EQ(sealText.size(), 344u);  // wrapped between characters, nothing lost
}

// Texts too long to shape as one paragraph are shaped in pieces: every character still comes out,
// in order, and every line fits the width, with and without blanks to break at.
TEST(TextShaperPieces, LongTextsLoseNothingAndFitTheirWidth) {
  std::string words;
  while (words.size() < 40000) words += "palabra" + std::to_string(words.size() % 97) + " ";
  std::string accented;
  while (accented.size() < 20000) accented += "\xC3\xB1";  // "ñ" with no blank: cut between characters
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"words", words}, {"one long word", std::string(30000, 'x')}, {"two-byte letters", accented}};
  TextShaper shaper;
  Font font;
  font.size = 7.5;
  for (const auto& c : cases) {
    const ShapedText shaped = shaper.shape(c.text, font, 70, true);
    std::string joined, expected;
    for (const auto& line : shaped.lines) {
      EXPECT_LE(line.width, 70.001) << c.what;
      for (char ch : line.text)
        if (ch != ' ') joined += ch;
    }
    for (char ch : c.text)
      if (ch != ' ') expected += ch;
    EXPECT_EQ(joined, expected) << c.what;
    EXPECT_GT(shaped.lines.size(), 100u) << c.what;
  }
}

TEST(ReportLayout, UnknownFieldOrPipelineNamesTheComponent) {
  Report report = parseTemplate(R"(<report><body pipeline="ppFactura"><detail height="10">
      <dbtext name="malo" x="0" y="0" width="10" height="5" pipeline="Factura" field="NoExiste"/></detail></body></report>)",
                                "malo.xml");
  MemoryData data;
  data.add("ppFactura", "Factura").ownRows.push_back(Row{});
  TextShaper shaper;
  EXPECT_TRUE(fe::test::throwsError([&] { layoutReport(report, data, {}, {}, shaper); }, kind::ETemplateError,
                                    "malo.xml", "\"malo\"", "NoExiste"));
}

TEST(ReportLayout, PrintHandlersChangeWhatPrints) {
  Report report = parseTemplate(R"(<report><body pipeline=""><detail height="10">
      <label name="ppLabelCadenaOriginal" x="0" y="0" width="50" height="5" text="antes" onPrint="cambia"/></detail></body></report>)",
                                "eventos.xml");
  MemoryData data;
  int calls = 0;
  PrintHandlers handlers{{"cambia", [&](Component& c) {
                            c.text = "después";
                            ++calls;
                          }}};
  TextShaper shaper;
  const LaidOutReport laid = layoutReport(report, data, handlers, {}, shaper);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(laid.pages.size(), 1u);
  ASSERT_EQ(laid.pages[0].items.size(), 1u);
  EXPECT_EQ(laid.pages[0].items[0].text, "después");
  EXPECT_THROW(layoutReport(report, data, {}, {}, shaper), Error);  // the handler is bound by no one
}

}  // namespace
}  // namespace fe::report
