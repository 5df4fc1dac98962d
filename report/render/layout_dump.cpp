/*
 * Turns a laid-out report into text: a header line with the title and page count, then for each
 * page a line with its number and size, followed by one indented line per item whose fields depend
 * on the item's kind. Every distance goes through mm, so it is printed with two decimals.
 */
#include "report/render/layout_dump.h"

#include <cstdio>

namespace fe::report {
namespace {

std::string mm(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  std::string s = b;
  // A tiny negative value such as -0.001 prints as "-0.00"; mapping it to "0.00" makes equal
  // layouts dump alike.
  return s == "-0.00" ? "0.00" : s;
}

std::string hex(uint32_t c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06X", c & 0xFFFFFF);
  return b;
}

std::string fontText(const Font& f) {
  std::string s = f.family + " " + mm(f.size);
  if (f.bold) s += " bold";
  if (f.italic) s += " italic";
  // Black (zero after masking) is left out, so only coloured fonts show a colour; bits above the
  // low 24 never show.
  if ((f.color & 0xFFFFFF) != 0) s += " " + hex(f.color);
  return s;
}

}  // namespace

std::string dumpLayout(const LaidOutReport& report) {
  std::string out = "report \"" + report.title + "\" pages " + std::to_string(report.pages.size()) + "\n";
  for (size_t p = 0; p < report.pages.size(); ++p) {
    const auto& page = report.pages[p];
    out += "page " + std::to_string(p + 1) + " " + mm(page.width) + "x" + mm(page.height) + "\n";
    for (const auto& item : page.items) {
      const std::string box = mm(item.x) + " " + mm(item.y) + " " + mm(item.width) + " " + mm(item.height);
      switch (item.kind) {
        case ItemKind::Text:
          out += "  text " + item.component + " " + box + " +" + mm(item.indent) + " [" + fontText(item.font) + "] \"" +
                 item.text + "\"\n";
          break;
        case ItemKind::Line:
          out += "  line " + item.component + " " + box + " pen " + mm(item.penWidth) + " " + hex(item.penColor) + "\n";
          break;
        case ItemKind::Rectangle:
          out += "  rect " + item.component + " " + box + " pen " + mm(item.penWidth) +
                 (item.fillColor ? " fill " + hex(item.fillColor) : "") + "\n";
          break;
        case ItemKind::Image: {
          // An item without a picture dumps as a 0x0 bitmap; "crisp" marks a picture drawn without
          // smoothing.
          const auto& bm = item.picture ? item.picture->bitmap : Bitmap32{};
          out += "  image " + item.component + " " + box + " bitmap " + std::to_string(bm.width) + "x" +
                 std::to_string(bm.height) + (item.picture && !item.picture->smooth ? " crisp" : "") + "\n";
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace fe::report
