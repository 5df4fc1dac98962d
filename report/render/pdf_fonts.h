#pragma once
// The fonts of one PDF: each font file the document's text uses becomes one composite font (glyph
// ids as character codes), with an embedded subset of the file, the widths of the glyphs drawn and
// a map back to the text, so that readers select, search and copy what was printed.
//
// Subsets are kept for the whole process: every document embeds the same subset of a face (the
// characters of Spanish text, ASCII and the common signs), made once; a document that draws other
// glyphs gets that subset with its extra glyphs, also kept (the 64 most recently used sets of
// extra glyphs per face). Subsetting and compressing a font for
// every document cost more than painting its page.
#include "report/render/pdf_syntax.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _PangoFont PangoFont;

namespace fe::report::pdf {

struct EmbeddableFace;  // a font file as the process keeps it (pdf_fonts.cpp)

// How a run's font is drawn: the font resource, its size in points, and the transformation a
// synthesized slant or weight needs.
struct RunFont {
  int resource = 0;  // "/F<resource>"
  double size = 0;
  double matrix[4] = {1, 0, 0, 1};  // xx, yx, xy, yy of the face's glyphs (y up)
  bool embolden = false;
  const EmbeddableFace* face = nullptr;
};

// How many font subsets this process has made (each kept subset is made once), for tests and
// benchmarks of what is kept.
size_t subsetsMade();

class DocumentFonts {
 public:
  // The resource for a pango font; the same font file at any size shares one resource. Raises
  // EFileError when the font's file cannot be read.
  const RunFont& use(PangoFont* font);
  // The glyph's advance in thousandths of the size (the width the PDF states for it).
  double advance(const RunFont& font, uint32_t glyph) const;
  // Records that `glyph` is drawn for `text` (the characters of its cluster; empty for the other
  // glyphs of a cluster). False when the glyph's text map already says another text: this showing
  // needs its own (an ActualText span).
  bool record(const RunFont& font, uint32_t glyph, std::string_view text);

  // Writes each font's objects; returns the entries of the resources' /Font dictionary.
  std::string write(PdfFile& file);

 private:
  struct Used {
    const EmbeddableFace* face = nullptr;
    std::unordered_map<uint32_t, std::string> glyphs;  // glyph -> the text it shows
  };
  std::unordered_map<PangoFont*, RunFont> runFonts_;
  std::unordered_map<const EmbeddableFace*, int> resources_;
  std::vector<Used> used_;  // by resource - 1
};

}  // namespace fe::report::pdf
