// The renderer's own fonts: the families its configuration covers, and the system's fonts for a
// family it has no rule for or a character its faces lack.
#include "report/render/font_map.h"

#include "report/render/text_shaper.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

using namespace fe::report;

TEST(FontMap, OwnFontsCoverTheFamiliesTemplatesNameAndNoOthers) {
  ASSERT_NE(ownFontMap(), nullptr) << "the faces of fonts-liberation2 are missing";
  const struct {
    const char* family;
    bool covered;
  } cases[] = {{"Arial", true},           {"arial", true},
               {"Liberation Sans", true}, {"Times New Roman", true},
               {"Courier New", true},     {"Arial, Helvetica", true},
               {"DejaVu Serif", false},   {"Arial, DejaVu Serif", false},
               {"No Such Family", false}};
  for (const auto& c : cases) EXPECT_EQ(ownFontsCover(c.family), c.covered) << c.family;
}

TEST(FontMap, ShapesWithAFaceThatHasTheCharacters) {
  const struct {
    const char* family;
    const char* text;
    const char* face;
  } cases[] = {
      {"Arial", "Factura", "Liberation Sans"},
      {"DejaVu Serif", "Factura", "DejaVu Serif"},  // a family of the system's
      {"Arial", "\xE2\x98\x85", "DejaVu Sans"},     // a star, which Liberation Sans lacks
  };
  TextShaper shaper;
  for (const auto& c : cases) {
    Font font;
    font.family = c.family;
    font.size = 10;
    const ShapedText shaped = shaper.shape(c.text, font, 0, false);
    ASSERT_TRUE(shaped.layout) << c.text;
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(shaped.layout.get()), 0) << c.text;
    PangoLayoutLine* line = pango_layout_get_line_readonly(shaped.layout.get(), 0);
    ASSERT_TRUE(line && line->runs) << c.text;
    PangoFontDescription* used =
        pango_font_describe(static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font);
    EXPECT_EQ(std::string(pango_font_description_get_family(used)), c.face) << c.family << " " << c.text;
    pango_font_description_free(used);
  }
}
