#pragma once
// Breaks texts into lines and measures them with pango, in millimetres. The PDF writer draws with
// the same font map and unhinted metrics, so what is measured here is what is printed.
#include "report/render/report_model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace fe::report {

struct TextLine {
  std::string text;  // UTF-8, without the blank or line break it was broken at
  double width = 0;  // mm
  // Where the shaped paragraph (ShapedText::layout) has this line: the layout's line, and the
  // bytes of the layout's text shown (`end` -1: to that line's end). A text broken between any
  // two characters is shaped as one line and drawn piece by piece.
  int layoutLine = 0;
  int start = 0, end = -1;
};

struct ShapedText {
  std::vector<TextLine> lines;
  // The shaped paragraph itself, kept so that drawing shows these very lines without shaping the
  // text a second time; none for very long texts and once a document has kept enough, when each
  // line is shaped again as it is drawn.
  std::shared_ptr<PangoLayout> layout;
  double lineHeight = 0;  // mm, the same for every line of one font
  double ascent = 0;      // mm, baseline below the line's top
};

class TextShaper {
 public:
  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // Lines of the text in that font. With `wrap`, lines break at blanks to fit `width` mm, a word
  // longer than a line breaks between characters, and a text without blanks (a seal of 344
  // characters) fills every line; no hyphen is ever added at a break. Without it only
  // line breaks in the text start new lines. Text that is not valid UTF-8 is read as Windows-1252.
  ShapedText shape(const std::string& text, const Font& font, double width, bool wrap);
  // shape() for a text the template fixes (a label's caption), which every document prints alike:
  // shaped once per thread and kept for the next documents. The store is emptied should it ever
  // hold more texts than templates have.
  ShapedText shapeFixed(const std::string& text, const Font& font, double width, bool wrap);

  // The context of the renderer's own fonts (font_map.h), or of the system's when it has none.
  PangoContext* context() const { return primary_.context; }
  // One layout reused for every measurement and every drawn line: creating a layout per text
  // costs more than shaping the text itself.
  PangoLayout* scratchLayout(const Font& font, const std::string& text, double width, bool wrap);
  // The font description for a font; owned by the shaper.
  PangoFontDescription* description(const Font& font);

 private:
  struct Metrics {
    double lineHeight, ascent;
  };
  Metrics metrics(const Font& font);
  // A context with its scratch layout, over one font map.
  struct FontContext {
    PangoContext* context = nullptr;
    PangoLayout* scratch = nullptr;
  };
  static FontContext makeContext(PangoFontMap* map);
  // Ours when our fonts cover the font's family, the system's otherwise, or when `text` has
  // characters our faces lack.
  FontContext& contextFor(const Font& font);
  FontContext& systemContext();
  bool needsSystemFonts(PangoLayout* layout) const;
  PangoLayout* newLayout(const Font& font, double width, bool wrap, const std::string& text, FontContext& context);
  static void appendLines(const std::string& text, PangoLayout* layout, ShapedText& shaped);
  bool breakBetweenCharacters(const std::string& text, const Font& font, double width, ShapedText& shaped);
  static void setUpScratch(PangoLayout* layout, PangoFontDescription* description, const std::string& text,
                           double width, bool wrap);

  FontContext primary_;  // our fonts', or the system's when we have none
  FontContext system_;   // made when a font or a character needs it; primary_ when that is the system's
  bool primaryIsOwn_ = false;
  std::map<std::string, PangoFontDescription*> descriptions_;
  size_t keptCharacters_ = 0;  // characters of the shaped paragraphs handed out with their layout
};

constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace fe::report
