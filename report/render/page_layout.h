#pragma once
// The laid-out pages: everything each page draws, at absolute page positions in millimetres.
// The PDF writer paints these, and tests compare their text dump (layout_dump.h) with a stored
// reference instead of comparing PDF bytes.
#include "report/render/report_model.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace fe::report {

enum class ItemKind { Text, Line, Rectangle, Image };

struct PageItem {
  ItemKind kind = ItemKind::Text;
  std::string component;  // name of the component that drew it
  double x = 0, y = 0, width = 0, height = 0;
  // Text: one line, already broken; x and width are the component's box, which clips the text,
  // and the text starts `indent` mm into it (alignment already applied).
  std::string text;
  Font font;
  Align align = Align::Left;
  double indent = 0;
  double textWidth = 0;  // the line as measured, mm
  double baseline = 0;   // from y
  // The shaped paragraph this line belongs to and the line's index in it; the writer draws that
  // line as measured. Empty for texts completed after layout.
  std::shared_ptr<PangoLayout> shapedParagraph;
  int lineIndex = 0;
  int textStart = 0, textEnd = -1;  // the bytes of the layout's text shown (TextLine::start, end)
  // The page count is only known once every page is laid out; such texts are completed then.
  bool needsPageCount = false;
  std::string pageCountPattern;  // "%N" page number and "%M" page count placeholders
  // Lines and rectangles.
  double penWidth = 0;
  uint32_t penColor = 0;
  uint32_t fillColor = 0;
  // Images: the drawn area is x, y, width, height (aspect already applied).
  std::shared_ptr<const Picture> picture;
};

struct LaidOutPage {
  double width = 0, height = 0;
  std::vector<PageItem> items;
};

// A text line that did not fit its box: cut off sideways, or left out below the box's last line.
struct ClippedLine {
  std::string component;
  std::string text;
};

struct LaidOutReport {
  std::string title;  // outline's report node
  std::vector<LaidOutPage> pages;
  // Every line the layout clipped. The PDF keeps a clipped text in its text layer, so a reader
  // cannot tell; a template that prints real documents should leave this empty.
  std::vector<ClippedLine> clipped;
};

}  // namespace fe::report
