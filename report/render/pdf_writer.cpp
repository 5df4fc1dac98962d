#include "report/render/pdf_writer.h"

#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/warnings.h"
#include "report/render/pdf_fonts.h"
#include "report/render/pdf_images.h"
#include "report/render/pdf_syntax.h"
#include "report/render/text_shaper.h"

#include <pango/pango.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

namespace fe::report {
namespace {

using pdf::appendNumber;
using pdf::appendOperand;

double pt(double mm) { return mm * kPointsPerMm; }

std::string ref(int object) { return std::to_string(object) + " 0 R"; }

// What the pages of one document share: fonts, pictures and transparency states.
struct Resources {
  pdf::DocumentFonts fonts;
  std::vector<std::shared_ptr<const pdf::EncodedImage>> images;  // "/Im<n>" is images[n - 1]
  std::map<const Picture*, int> imageNumbers;
  std::set<std::string> alphaStates;  // "f80", "s80": fill or stroke alpha, in hex
  std::set<uint32_t> missing;         // characters no font has, shown as the missing-glyph box

  int image(const std::shared_ptr<const Picture>& picture) {
    auto [entry, added] = imageNumbers.try_emplace(picture.get(), static_cast<int>(images.size()) + 1);
    if (added) images.push_back(pdf::encodedImage(picture));
    return entry->second;
  }

  // The /Resources dictionary, once every page is painted.
  std::string write(pdf::PdfFile& file) {
    std::string dictionary = "<< /Font << " + fonts.write(file) + ">>";
    if (!images.empty()) {
      dictionary += " /XObject << ";
      for (size_t i = 0; i < images.size(); ++i) {
        const pdf::EncodedImage& image = *images[i];
        const int object = file.reserve();
        std::string entries = image.dictionary;
        if (!image.maskData.empty()) {
          const int mask = file.reserve();
          file.stream(mask, image.maskDictionary, image.maskData);
          entries += " /SMask " + ref(mask);
        }
        file.stream(object, entries, image.data);
        dictionary += "/Im" + std::to_string(i + 1) + " " + ref(object) + " ";
      }
      dictionary += ">>";
    }
    if (!alphaStates.empty()) {
      dictionary += " /ExtGState << ";
      for (const std::string& state : alphaStates) {
        dictionary += "/A" + state + " << /" + (state[0] == 'f' ? "ca " : "CA ");
        appendOperand(dictionary, std::stoi(state.substr(1), nullptr, 16) / 255.0);
        dictionary += ">> ";
      }
      dictionary += ">>";
    }
    return dictionary + " >>";
  }
};

// The content of one page, in points from the page's top left corner (the stream starts by
// turning the PDF's upward y around). Colours and line width are set only when they change.
class PagePainter {
 public:
  // `unit`: points per unit of the page's default space (its /UserUnit), 1 on ordinary pages.
  PagePainter(Resources& resources, TextShaper& shaper, double heightPt, double unit)
      : resources_(resources), shaper_(shaper) {
    content_.reserve(32 * 1024);
    for (double v : {1 / unit, 0.0, 0.0, -1 / unit, 0.0, heightPt / unit}) appendOperand(content_, v);
    content_ += "cm\n";
  }

  const std::string& content() const { return content_; }

  void paint(const PageItem& item) {
    switch (item.kind) {
      case ItemKind::Text:
        text(item);
        break;
      case ItemKind::Image:
        if (item.picture && !item.picture->bitmap.empty()) image(item);
        break;
      case ItemKind::Rectangle:
        rectangle(item);
        break;
      case ItemKind::Line:
        line(item);
        break;
    }
  }

 private:
  struct State {
    uint32_t fill = 0xFF000000, stroke = 0xFF000000;  // the PDF's initial state: opaque black
    double lineWidth = 1;
  };

  void color(uint32_t argb, bool fill) {
    uint32_t& current = fill ? state_.fill : state_.stroke;
    if (current == argb) return;
    if ((current >> 24) != (argb >> 24)) {
      char state[4];
      std::snprintf(state, sizeof state, "%c%02x", fill ? 'f' : 's', argb >> 24);
      resources_.alphaStates.insert(state);
      content_ += "/A";
      content_ += state;
      content_ += " gs ";
    }
    if ((current & 0xFFFFFF) != (argb & 0xFFFFFF)) {
      for (int shift : {16, 8, 0}) appendOperand(content_, ((argb >> shift) & 0xFF) / 255.0);
      content_ += fill ? "rg\n" : "RG\n";
    }
    current = argb;
  }

  void lineWidth(double width) {
    if (state_.lineWidth == width) return;
    appendOperand(content_, width);
    content_ += "w\n";
    state_.lineWidth = width;
  }

  void rectanglePath(double x, double y, double width, double height) {
    for (double v : {x, y, width, height}) appendOperand(content_, v);
    content_ += "re ";
  }

  void rectangle(const PageItem& item) {
    const bool stroke = item.penWidth > 0;
    if (!item.fillColor && !stroke) return;
    if (item.fillColor) color(item.fillColor, true);
    if (stroke) {
      color(item.penColor, false);
      lineWidth(pt(item.penWidth));
    }
    rectanglePath(pt(item.x), pt(item.y), pt(item.width), pt(item.height));
    content_ += item.fillColor ? (stroke ? "B\n" : "f\n") : "S\n";
  }

  void line(const PageItem& item) {
    color(item.penColor, false);
    lineWidth(pt(item.penWidth));
    appendOperand(content_, pt(item.x));
    appendOperand(content_, pt(item.y));
    content_ += "m ";
    appendOperand(content_, pt(item.x + item.width));
    appendOperand(content_, pt(item.y + item.height));
    content_ += "l S\n";
  }

  void image(const PageItem& item) {
    const int resource = resources_.image(item.picture);
    color((state_.fill & 0xFFFFFF) | 0xFF000000, true);  // a picture takes the fill's alpha: opaque
    content_ += "q ";
    for (double v : {pt(item.width), 0.0, 0.0, -pt(item.height), pt(item.x), pt(item.y + item.height)})
      appendOperand(content_, v);
    content_ += "cm /Im" + std::to_string(resource) + " Do Q\n";
  }

  void text(const PageItem& item) {
    if (item.text.empty()) return;
    PangoLayoutLine* shapedLine =
        item.shapedParagraph ? pango_layout_get_line_readonly(item.shapedParagraph.get(), item.lineIndex)
                             : pango_layout_get_line_readonly(shaper_.scratchLayout(item.font, item.text, 0, false), 0);
    if (!shapedLine) return;
    // The box clips what does not fit it sideways, so a long value never runs into its neighbour.
    // Most lines fit their box, and a clip costs the PDF more than the text itself.
    constexpr double kSlack = 0.3;
    const bool fits = item.indent >= -kSlack && item.indent + item.textWidth <= item.width + kSlack;
    const State beforeClip = state_;
    if (!fits) {
      content_ += "q ";
      rectanglePath(pt(item.x - kSlack), pt(item.y - item.height), pt(item.width + 2 * kSlack), pt(item.height * 3));
      content_ += "W n\n";
    }
    color(item.font.color, true);
    content_ += "BT\n";
    // The glyphs of the item's part of the line; the first one shown starts at the item's indent.
    Line drawn;
    drawn.start = item.shapedParagraph ? item.textStart : 0;
    drawn.end = item.shapedParagraph && item.textEnd >= 0 ? item.textEnd : INT_MAX;
    drawn.left = pt(item.x + item.indent);
    drawn.baseline = pt(item.y + item.baseline);
    const char* layoutText = pango_layout_get_text(shapedLine->layout);
    for (GSList* r = shapedLine->runs; r; r = r->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(r->data);
      glyphRun(*run, layoutText + run->item->offset, drawn);
    }
    content_ += "ET\n";
    missingGlyphBoxes(item.font.color);
    if (!fits) {
      content_ += "Q\n";
      state_ = beforeClip;
    }
  }

  // The boxes of the characters no font has, in the text's colour.
  void missingGlyphBoxes(uint32_t textColor) {
    if (missingBoxes_.empty()) return;
    color(textColor, false);
    lineWidth(std::max(0.25, missingBoxes_.front()[3] / 12));
    for (const auto& box : missingBoxes_) rectanglePath(box[0], box[1], box[2], box[3]);
    content_ += "S\n";
    missingBoxes_.clear();
  }

  struct Line {
    int start = 0, end = INT_MAX;  // bytes of the layout's text shown
    double left = 0, baseline = 0;
    double pen = 0;                // pango's pen from the line's start, pt
    double origin = std::nan("");  // where the line's start lies on the page, once known
  };

  // Shows one run's glyphs of the line's shown part where pango placed them.
  void glyphRun(const PangoGlyphItem& run, const char* itemText, Line& line) {
    const PangoItem& item = *run.item;
    const PangoGlyphString& glyphs = *run.glyphs;
    const bool rightToLeft = item.analysis.level % 2 != 0;
    const pdf::RunFont* font = nullptr;  // chosen with the run's first shown glyph
    double scale = 1;                    // text space -> pt
    bool open = false;
    double pdfPen = 0, lineY = 0;
    for (int i = 0; i < glyphs.num_glyphs; ++i) {
      const PangoGlyphInfo& info = glyphs.glyphs[i];
      const double advance = pango_units_to_double(info.geometry.width);
      const int byte = item.offset + glyphs.log_clusters[i];
      if (byte < line.start || byte >= line.end || info.glyph == PANGO_GLYPH_EMPTY ||
          ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) && !item.analysis.font)) {
        line.pen += advance;
        continue;
      }
      // A character no font has shows the font's missing-glyph box (glyph 0), and still copies as
      // itself: the text map or an ActualText span says which character it stands for.
      const PangoGlyph glyph = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ? 0 : info.glyph;
      if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) resources_.missing.insert(info.glyph & ~PANGO_GLYPH_UNKNOWN_FLAG);
      if (std::isnan(line.origin)) line.origin = line.left - line.pen;
      if (!font) {
        font = &selectFont(item.analysis.font);
        scale = font->size * (std::abs(font->matrix[0]) > 1e-6 ? font->matrix[0] : 1.0);
      }
      const double x = line.origin + line.pen + pango_units_to_double(info.geometry.x_offset);
      const double y = line.baseline + pango_units_to_double(info.geometry.y_offset);
      if (!open || y != lineY) {
        if (open) content_ += ">] TJ\n";
        for (double v : {font->matrix[0], -font->matrix[1], font->matrix[2], -font->matrix[3], x, y})
          appendOperand(content_, v);
        content_ += "Tm [<";
        open = true;
        pdfPen = x;
        lineY = y;
      } else if (const double shift = std::round((pdfPen - x) * 1000 / scale); shift != 0) {
        // Whole thousandths of the size (under a hundredth of a millimetre), kept exact by moving
        // the PDF's pen by what was written: the error never adds up along the line.
        content_ += ">";
        appendNumber(content_, shift);
        content_ += "<";
        pdfPen -= shift * scale / 1000;
      }
      // The text map gives each glyph one text; a glyph shown for another text (a hyphen pango
      // draws for U+2010 and U+2011, the missing-glyph box) says its own in a marked span.
      const std::string_view text = clusterText(item, glyphs, i, rightToLeft, itemText);
      const bool mapped = resources_.fonts.record(*font, glyph, text);
      // A missing character takes the room pango gave it (its box), so that readers see no gap
      // where there is none: its glyph is stretched to that width. Fonts often leave glyph 0
      // blank, so the box itself is drawn once the text object ends.
      const bool missing = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
      const double glyphWidth = resources_.fonts.advance(*font, glyph) / 1000 * scale;
      const bool stretched = missing && glyphWidth > 0 && advance > 0;
      if (missing) missingBoxes_.push_back({x + 0.1 * advance, y - 0.7 * font->size, 0.8 * advance, 0.7 * font->size});
      if (!mapped || stretched) {
        content_ += ">] TJ\n";
        if (!mapped) {
          content_ += "/Span << /ActualText ";
          content_ += pdf::textString(text);
          content_ += " >> BDC\n";
        }
        if (stretched) {
          appendOperand(content_, advance / glyphWidth * 100);
          content_ += "Tz\n";
        }
        content_ += "[<";
      }
      pdf::appendHex4(content_, glyph);
      if (!mapped || stretched) {
        content_ += ">] TJ\n";
        if (stretched) content_ += "100 Tz\n";
        if (!mapped) content_ += "EMC\n";
        content_ += "[<";
      }
      pdfPen += stretched ? advance : glyphWidth;
      line.pen += advance;
    }
    if (open) content_ += ">] TJ\n";
    if (font && font->embolden) content_ += "0 Tr\n";
  }

  // Makes a run's font the current one: its resource and size, and the synthesized weight pango's
  // own drawing would give its glyphs.
  const pdf::RunFont& selectFont(PangoFont* pangoFont) {
    const pdf::RunFont& font = resources_.fonts.use(pangoFont);
    content_ += "/F" + std::to_string(font.resource) + " ";
    appendOperand(content_, font.size);
    content_ += "Tf\n";
    if (font.embolden) {
      color(state_.fill, false);
      lineWidth(font.size / 30);
      content_ += "2 Tr\n";
    }
    return font;
  }

  // The characters glyph i stands for: its cluster's, for the cluster's first glyph; nothing for
  // the cluster's other glyphs.
  static std::string_view clusterText(const PangoItem& item, const PangoGlyphString& glyphs, int i, bool rightToLeft,
                                      const char* itemText) {
    const int start = glyphs.log_clusters[i];
    if (i > 0 && glyphs.log_clusters[i - 1] == start) return {};
    int end = item.length;
    if (!rightToLeft) {
      for (int j = i + 1; j < glyphs.num_glyphs; ++j)
        if (glyphs.log_clusters[j] != start) {
          end = glyphs.log_clusters[j];
          break;
        }
    } else {
      for (int j = i - 1; j >= 0; --j)
        if (glyphs.log_clusters[j] != start) {
          end = glyphs.log_clusters[j];
          break;
        }
    }
    if (end < start) end = item.length;
    return std::string_view(itemText + start, static_cast<size_t>(end - start));
  }

  Resources& resources_;
  TextShaper& shaper_;
  std::string content_;
  State state_;
  // x, y, width and height (pt) of the missing characters of the text being painted.
  std::vector<std::array<double, 4>> missingBoxes_;
};

std::string creationDate() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(fe::now());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char date[32];
  std::strftime(date, sizeof date, "(D:%Y%m%d%H%M%SZ)", &utc);
  return date;
}

// The outline: the report's node, open, over one node per page.
int writeOutline(pdf::PdfFile& file, const std::string& title, const std::vector<int>& pages,
                 const std::vector<double>& heights) {
  const int outlines = file.reserve(), root = file.reserve();
  std::vector<int> nodes;
  for (size_t p = 0; p < pages.size(); ++p) nodes.push_back(file.reserve());
  auto destination = [&](size_t p) {
    std::string dest = " /Dest [" + ref(pages[p]) + " /XYZ 0 ";
    appendOperand(dest, heights[p]);
    return dest + "0]";
  };
  file.object(outlines, "<< /Type /Outlines /First " + ref(root) + " /Last " + ref(root) + " /Count " +
                            std::to_string(nodes.size() + 1) + " >>");
  file.object(root, "<< /Title " + pdf::textString(title.empty() ? "Reporte" : title) + " /Parent " + ref(outlines) +
                        " /First " + ref(nodes.front()) + " /Last " + ref(nodes.back()) + " /Count " +
                        std::to_string(nodes.size()) + destination(0) + " >>");
  for (size_t p = 0; p < nodes.size(); ++p) {
    std::string node = "<< /Title " + pdf::textString("Página " + std::to_string(p + 1)) + " /Parent " + ref(root);
    if (p > 0) node += " /Prev " + ref(nodes[p - 1]);
    if (p + 1 < nodes.size()) node += " /Next " + ref(nodes[p + 1]);
    file.object(nodes[p], node + destination(p) + " >>");
  }
  return outlines;
}

// "U+0928 (न), U+0E2A (ส) y 3 más": the characters no installed font has, named so that the
// user can find a font for them.
std::string missingCharactersWarning(const std::set<uint32_t>& missing) {
  constexpr size_t kNamed = 10;
  std::string named;
  size_t count = 0;
  for (uint32_t c : missing) {
    if (count++ == kNamed) break;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", c);
    char character[8];
    const int length = g_unichar_to_utf8(c, character);
    named += (named.empty() ? "" : ", ") + std::string(code) + " (" + std::string(character, length) + ")";
  }
  if (missing.size() > kNamed) named += " y " + std::to_string(missing.size() - kNamed) + " más";
  return "Ningún tipo de letra instalado tiene " +
         std::string(missing.size() == 1 ? "el carácter " : "los caracteres ") + named +
         ": el PDF muestra un recuadro en su lugar y el texto se conserva al copiarlo";
}

// Readers need only support pages up to 14,400 units a side. A longer page (a roll ticket of
// hundreds of concepts) states a larger unit (/UserUnit, in points) rather than being cut: a roll
// stays one ticket. Hundredths of a point, rounded up, keep the page within the limit.
constexpr double kLargestPageSide = 14400;  // default units

double userUnit(double widthPt, double heightPt) {
  const double side = std::max(widthPt, heightPt);
  return side <= kLargestPageSide ? 1 : std::ceil(side / kLargestPageSide * 100) / 100;
}

std::string& buildPdf(pdf::PdfFile& file, const LaidOutReport& report, TextShaper& shaper) {
  // A report without pages still makes a readable PDF: one blank letter page.
  static const LaidOutPage kBlankPage{215.9, 279.4, {}};
  std::vector<const LaidOutPage*> pages;
  for (const auto& page : report.pages) pages.push_back(&page);
  if (pages.empty()) pages.push_back(&kBlankPage);

  const int catalog = file.reserve(), pageTree = file.reserve(), resourcesObject = file.reserve();
  Resources resources;
  std::vector<int> pageObjects;
  std::vector<double> heights;
  bool largeUnits = false;
  for (const LaidOutPage* page : pages) {
    const double width = pt(page->width), height = pt(page->height);
    const double unit = userUnit(width, height);
    largeUnits = largeUnits || unit != 1;
    PagePainter painter(resources, shaper, height, unit);
    for (const auto& item : page->items) painter.paint(item);
    const int pageObject = file.reserve(), contents = file.reserve();
    file.stream(contents, "/Filter /FlateDecode", pdf::deflate(painter.content(), pdf::Packing::PerDocument));
    std::string dictionary = "<< /Type /Page /Parent " + ref(pageTree) + " /MediaBox [0 0 ";
    appendOperand(dictionary, width / unit);
    appendOperand(dictionary, height / unit);
    dictionary += "]";
    if (unit != 1) {
      dictionary += " /UserUnit ";
      appendNumber(dictionary, unit);
    }
    file.object(pageObject, dictionary + " /Contents " + ref(contents) + " /Resources " + ref(resourcesObject) + " >>");
    pageObjects.push_back(pageObject);
    heights.push_back(height / unit);
  }
  file.object(resourcesObject, resources.write(file));
  if (!resources.missing.empty()) fe::warn(missingCharactersWarning(resources.missing));
  std::string kids;
  for (int page : pageObjects) kids += ref(page) + " ";
  file.object(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects.size()) + " >>");
  const int outlines = writeOutline(file, report.title, pageObjects, heights);
  // /UserUnit came with PDF 1.6; the catalog raises the header's version only when a page needs it.
  file.object(catalog, "<< /Type /Catalog" + std::string(largeUnits ? " /Version /1.6" : "") + " /Pages " +
                           ref(pageTree) + " /Outlines " + ref(outlines) + " /PageMode /UseOutlines >>");
  const int info = file.reserve();
  file.object(info, "<< /Title " + pdf::textString(report.title) +
                        " /Creator (FormatEngine) /Producer (FormatEngine) /CreationDate " + creationDate() + " >>");
  return file.finish(catalog, info);
}

}  // namespace

std::string pdfBytes(const LaidOutReport& report, TextShaper& shaper) {
  pdf::PdfFile file;
  return std::move(buildPdf(file, report, shaper));
}

void writePdf(const LaidOutReport& report, const std::string& path, TextShaper& shaper) {
  // The whole file is made before anything is written: a failure while painting leaves no file.
  const std::string bytes = pdfBytes(report, shaper);
  fe::writeFileAtomically(path, bytes, "el PDF");
}

}  // namespace fe::report
