#include "report/render/component_shift.h"
#include "report/render/layout_internal.h"
#include "report/render/value_format.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace fe::report::detail {
namespace {

constexpr double kEpsilon = 0.001;

bool isText(ComponentKind k) {
  return k == ComponentKind::Label || k == ComponentKind::Memo || k == ComponentKind::DBText ||
         k == ComponentKind::DBMemo || k == ComponentKind::SystemVariable || k == ComponentKind::DBCalc;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

struct Prepared {
  Component* c = nullptr;
  Font font;  // the component's, or smaller when it shrinks to fit
  ShapedText shaped;
  bool needsPageCount = false;
  std::string pattern;
  double height = 0;  // printed height before the band's own stretch
  double shift = 0;   // how far stretching components above pushed it down
};

std::string variablePattern(const Component& c) {
  if (!c.text.empty()) return c.text;
  switch (c.variable) {
    case SystemVariableKind::PageCount:
      return "%M";
    case SystemVariableKind::PageNofM:
      return "Página %N de %M";
    default:
      return "%N";
  }
}

// The text a component prints now; page-count texts get their pattern back to finish later.
std::string textOf(Component& c, PrintContext& ctx, Prepared& p) {
  switch (c.kind) {
    case ComponentKind::Label:
    case ComponentKind::Memo:
      return c.text;
    case ComponentKind::DBText:
    case ComponentKind::DBMemo: {
      std::string value = formatValue(ctx.fieldValue(c), c.displayFormat);
      return c.collapseBlanks ? collapseBlanks(value) : value;
    }
    case ComponentKind::DBCalc:
      return formatNumber(ctx.sum(c), c.displayFormat);
    case ComponentKind::SystemVariable:
      switch (c.variable) {
        case SystemVariableKind::PrintDate:
          return formatDate(ctx.options.printDate, c.displayFormat);
        case SystemVariableKind::PrintDateTime:
          return formatDate(ctx.options.printDate, c.displayFormat.empty() ? "dd/mm/yyyy hh:nn:ss" : c.displayFormat);
        case SystemVariableKind::PageNumber:
          return replaceAll(variablePattern(c), "%N", std::to_string(ctx.pageNumber));
        default:
          p.needsPageCount = true;
          p.pattern = variablePattern(c);
          return replaceAll(replaceAll(p.pattern, "%N", "0"), "%M", "0");
      }
    default:
      return "";
  }
}

double alignIndent(Align align, double boxWidth, double textWidth) {
  switch (align) {
    case Align::Center:
      return (boxWidth - textWidth) / 2;
    case Align::Right:
      return boxWidth - textWidth;
    default:
      return 0;
  }
}

// A label or memo that no print event can change prints alike in every document: its shaping is
// kept from one document to the next.
ShapedText shapeText(const Component& c, const std::string& text, const Font& font, TextShaper& shaper) {
  const bool fixed = (c.kind == ComponentKind::Label || c.kind == ComponentKind::Memo) && c.onPrint.empty();
  return fixed ? shaper.shapeFixed(text, font, c.width, c.wordWrap) : shaper.shape(text, font, c.width, c.wordWrap);
}

double widestLine(const ShapedText& shaped) {
  double widest = 0;
  for (const TextLine& line : shaped.lines) widest = std::max(widest, line.width);
  return widest;
}

// A text that would be cut, sideways or below a box that may not grow, is printed in the size that
// fits its box, down to a size that can still be read; below that it is cut (and reported) like
// any other.
void shrinkToFit(Prepared& p, const std::string& text, PrintContext& ctx, bool canGrow) {
  constexpr double kSmallestSize = 4;  // points
  const Component& c = *p.c;
  for (int attempt = 0; attempt < 8 && p.font.size > kSmallestSize; ++attempt) {
    const double widest = widestLine(p.shaped);
    const double tall = p.shaped.lineHeight * static_cast<double>(p.shaped.lines.size());
    double scale = 1;
    if (widest > c.width + kEpsilon) scale = c.width / widest;
    else if (!canGrow && p.shaped.lines.size() > 1 && tall > c.height + kEpsilon) scale = std::sqrt(c.height / tall);
    if (scale >= 1) return;
    // Sizes come in quarter points: each size is a font of its own for pango to find and load,
    // and a value's exact width would otherwise ask for a new one with nearly every document.
    p.font.size = std::max(kSmallestSize, std::floor(p.font.size * scale * 0.98 * 4) / 4);
    p.shaped = shapeText(c, text, p.font, ctx.shaper);
  }
}

void emitText(Block& block, const Prepared& p, double top, double height, std::vector<ClippedLine>& clipped) {
  const Component& c = *p.c;
  if (!c.transparent) {
    PageItem bg;
    bg.kind = ItemKind::Rectangle;
    bg.component = c.name;
    bg.x = c.x, bg.y = top, bg.width = c.width, bg.height = height;
    bg.fillColor = c.backColor;
    block.items.push_back(bg);
  }
  const double lh = p.shaped.lineHeight;
  for (size_t i = 0; i < p.shaped.lines.size(); ++i) {
    // A box that does not grow shows the lines that fit, and always the first.
    if (i > 0 && (i + 1) * lh > height + kEpsilon) {
      for (size_t j = i; j < p.shaped.lines.size(); ++j) clipped.push_back({c.name, p.shaped.lines[j].text});
      break;
    }
    if (p.shaped.lines[i].width > c.width + kEpsilon && !p.needsPageCount)
      clipped.push_back({c.name, p.shaped.lines[i].text});
    PageItem item;
    item.kind = ItemKind::Text;
    item.component = c.name;
    item.x = c.x, item.y = top + i * lh, item.width = c.width, item.height = lh;
    item.text = p.shaped.lines[i].text;
    item.font = p.font;
    item.align = c.align;
    item.indent = alignIndent(c.align, c.width, p.shaped.lines[i].width);
    item.textWidth = p.shaped.lines[i].width;
    item.baseline = p.shaped.ascent;
    item.shapedParagraph = p.shaped.layout;
    item.lineIndex = p.shaped.lines[i].layoutLine;
    item.textStart = p.shaped.lines[i].start;
    item.textEnd = p.shaped.lines[i].end;
    item.needsPageCount = p.needsPageCount;
    item.pageCountPattern = p.pattern;
    block.items.push_back(std::move(item));
  }
}

void emitImage(Block& block, const Component& c, double top, double height) {
  if (!c.picture || c.picture->bitmap.empty()) return;
  const auto& bm = c.picture->bitmap;
  PageItem item;
  item.kind = ItemKind::Image;
  item.component = c.name;
  item.picture = c.picture;
  item.x = c.x, item.y = top, item.width = c.width, item.height = height;
  if (c.keepAspect) {
    const double scale = std::min(c.width / bm.width, height / bm.height);
    item.width = bm.width * scale;
    item.height = bm.height * scale;
    if (c.center) {
      item.x += (c.width - item.width) / 2;
      item.y += (height - item.height) / 2;
    }
  }
  block.items.push_back(std::move(item));
}

void emitShape(Block& block, const Component& c, double top, double height) {
  PageItem item;
  item.component = c.name;
  item.penWidth = c.penWidth;
  item.penColor = c.penColor;
  item.x = c.x, item.y = top, item.width = c.width, item.height = height;
  if (c.kind == ComponentKind::Rectangle) {
    item.kind = ItemKind::Rectangle;
    item.fillColor = c.fillColor;
  } else {
    item.kind = ItemKind::Line;
    switch (c.lineSide) {
      case LineSide::Top:
        item.height = 0;
        break;
      case LineSide::Bottom:
        item.y = top + height, item.height = 0;
        break;
      case LineSide::Left:
        item.width = 0;
        break;
      case LineSide::Right:
        item.x = c.x + c.width, item.width = 0;
        break;
    }
  }
  block.items.push_back(std::move(item));
}

// Moves components down by the growth above them and stretches rows to their tallest member.
void applyShifts(std::vector<Prepared>& prepared) {
  std::unordered_map<std::string, int> indexOfName, indexOfRow;
  for (size_t i = 0; i < prepared.size(); ++i)
    if (!prepared[i].c->name.empty()) indexOfName.emplace(prepared[i].c->name, static_cast<int>(i));
  std::vector<ShiftBox> boxes(prepared.size());
  for (size_t i = 0; i < prepared.size(); ++i) {
    const Component& c = *prepared[i].c;
    ShiftBox& b = boxes[i];
    b.x = c.x, b.y = c.y, b.width = c.width, b.height = c.height;
    b.printedHeight = prepared[i].height;
    if (!c.row.empty()) b.row = indexOfRow.emplace(c.row, static_cast<int>(indexOfRow.size())).first->second;
    if (!c.shiftRelativeTo.empty()) {
      auto it = indexOfName.find(c.shiftRelativeTo);
      if (it != indexOfName.end()) b.relativeTo = it->second;
    }
  }
  const std::vector<ShiftedBox> shifted = shiftComponents(boxes);
  for (size_t i = 0; i < prepared.size(); ++i) {
    prepared[i].shift = shifted[i].shift;
    prepared[i].height = shifted[i].height;
  }
  // Frames that end with a component: their bottom keeps its design distance to that component's
  // printed bottom. They push nothing themselves; what they surround already has.
  for (Prepared& p : prepared) {
    const Component& c = *p.c;
    auto it = c.stretchTo.empty() ? indexOfName.end() : indexOfName.find(c.stretchTo);
    if (it == indexOfName.end()) continue;
    const Prepared& target = prepared[static_cast<size_t>(it->second)];
    const double targetBottom = target.c->y + target.shift + target.height;
    const double bottom = targetBottom + (c.y + c.height) - (target.c->y + target.c->height);
    p.height = std::max(p.height, bottom - (c.y + p.shift));
  }
}

}  // namespace

Block layoutBand(Band& band, PrintContext& ctx) { return layoutBand(band, ctx, BandSlice{0, 1e300, 0, band.height}); }

Block layoutBand(Band& band, PrintContext& ctx, const BandSlice& slice) {
  Block block;
  if (!band.visible) return block;

  std::vector<Prepared> prepared;
  for (auto& c : band.components) {
    if (c.kind == ComponentKind::SubReport || c.y < slice.fromY - kEpsilon || c.y >= slice.toY - kEpsilon) continue;
    ctx.firePrintEvent(c);  // handlers may change content or visibility
    if (!c.visible) continue;
    Prepared p;
    p.c = &c;
    p.font = c.font;
    p.height = c.height;
    if (isText(c.kind)) {
      const std::string text = textOf(c, ctx, p);
      p.shaped = shapeText(c, text, p.font, ctx.shaper);
      // Only a band that may grow lets its components grow; elsewhere they keep their box.
      const bool canGrow = c.stretch && band.dynamicHeight;
      if (c.shrinkToFit) shrinkToFit(p, text, ctx, canGrow);
      if (canGrow) p.height = std::max(c.height, p.shaped.lineHeight * static_cast<double>(p.shaped.lines.size()));
    }
    prepared.push_back(std::move(p));
  }

  if (band.dynamicHeight) applyShifts(prepared);
  double extra = 0;
  for (const Prepared& p : prepared) extra = std::max(extra, p.shift + p.height - p.c->height);
  block.height = slice.height + (band.dynamicHeight ? extra : 0);

  for (const Prepared& p : prepared) {
    const Component& c = *p.c;
    // Components level with a subreport print below it, at the top of the part after it.
    const double top = std::max(0.0, c.y - slice.originY) + p.shift;
    double height = p.height;
    if (c.stretchWithBand) height = c.y + c.height - slice.originY + (block.height - slice.height) - top;
    if (isText(c.kind)) emitText(block, p, top, height, ctx.clipped);
    else if (c.kind == ComponentKind::Image) emitImage(block, c, top, height);
    else emitShape(block, c, top, height);
  }
  return block;
}

void completePageCount(PageItem& item, int pageNumber, int pageCount, TextShaper& shaper) {
  item.text =
      replaceAll(replaceAll(item.pageCountPattern, "%N", std::to_string(pageNumber)), "%M", std::to_string(pageCount));
  item.needsPageCount = false;
  item.shapedParagraph.reset();
  item.textStart = 0;
  item.textEnd = -1;
  const ShapedText shaped = shaper.shape(item.text, item.font, item.width, false);
  item.textWidth = shaped.lines.empty() ? 0 : shaped.lines[0].width;
  item.indent = alignIndent(item.align, item.width, item.textWidth);
}

}  // namespace fe::report::detail
