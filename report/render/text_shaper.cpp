#include "report/render/text_shaper.h"

#include "common/encoding.h"
#include "report/render/font_map.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <mutex>
#include <string_view>
#include <unordered_map>

namespace fe::report {
namespace {

std::string fontKey(const Font& f) {
  return f.family + "|" + std::to_string(f.size) + "|" + (f.bold ? "b" : "") + (f.italic ? "i" : "");
}

double toMm(int pangoUnits) { return pango_units_to_double(pangoUnits) / kPointsPerMm; }

// A seal, a certification string or an RFC broken over lines must read back exactly as it is:
// pango would draw a hyphen at each break inside a word, which the value does not contain. Only
// wrapped texts break, and only they carry the attribute (it costs every text some shaping time).
// Each layout gets a list of its own, since shapers run on several host threads at once.
void breakWithoutHyphens(PangoLayout* layout) {
  PangoAttrList* list = pango_attr_list_new();
  pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

}  // namespace

TextShaper::FontContext TextShaper::makeContext(PangoFontMap* map) {
  // One point per user unit: font sizes are points and the PDF surface works in points.
  FontContext made;
  made.context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(made.context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(made.context, options);
  cairo_font_options_destroy(options);
  // At one unit per point pango would round every glyph's advance and offset to a whole point:
  // small text gets uneven gaps, and a blank narrower than half a point vanishes from the text layer
  // ("SOCIEDAD ANONIMA" would extract as one word). Keep the exact positions.
  pango_context_set_round_glyph_positions(made.context, FALSE);
  made.scratch = pango_layout_new(made.context);
  return made;
}

TextShaper::TextShaper() {
  PangoFontMap* own = ownFontMap();
  primaryIsOwn_ = own != nullptr;
  primary_ = makeContext(own ? own : systemFontMap());
  if (!primaryIsOwn_) system_ = primary_;
}

TextShaper::~TextShaper() {
  for (FontContext* c : {&primary_, &system_}) {
    if (!c->context || (c == &system_ && !primaryIsOwn_)) continue;
    g_object_unref(c->scratch);
    g_object_unref(c->context);
  }
  for (auto& [key, desc] : descriptions_) pango_font_description_free(desc);
}

TextShaper::FontContext& TextShaper::systemContext() {
  if (!system_.context) system_ = makeContext(systemFontMap());
  return system_;
}

TextShaper::FontContext& TextShaper::contextFor(const Font& font) {
  return !primaryIsOwn_ || ownFontsCover(font.family) ? primary_ : systemContext();
}

// Our faces lack some character of the shaped text (pango then draws a box in its place): the
// system's fonts may have it.
bool TextShaper::needsSystemFonts(PangoLayout* layout) const {
  return primaryIsOwn_ && pango_layout_get_context(layout) == primary_.context &&
         pango_layout_get_unknown_glyphs_count(layout) > 0;
}

PangoFontDescription* TextShaper::description(const Font& font) {
  const std::string key = fontKey(font);
  auto it = descriptions_.find(key);
  if (it != descriptions_.end()) return it->second;
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family.c_str());
  pango_font_description_set_size(desc, static_cast<int>(font.size * PANGO_SCALE));
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  descriptions_[key] = desc;
  return desc;
}

// A font's ascent and descent, in pango units, as pango's own metrics give them: the extents of
// the font that `probe` (a layout of one letter in that font) was laid out in. Asking pango for
// its metrics instead costs a million instructions a font (it measures a sample text for an
// average character width no line uses), and it looks the font up for another language than
// layouts do, which pango pays for twice more with threads of its own. A font pango slants or
// scales itself (a matrix in its pattern) is left to pango's metrics.
static std::pair<int, int> ascentAndDescent(PangoLayout* probe, PangoFontDescription* description) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(probe, 0);
  PangoFont* font = line && line->runs ? static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font : nullptr;
  FcMatrix* matrix = nullptr;
  if (font && PANGO_IS_FC_FONT(font) &&
      FcPatternGetMatrix(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_MATRIX, 0, &matrix) != FcResultMatch) {
    hb_font_extents_t extents{};
    hb_font_get_extents_for_direction(pango_font_get_hb_font(font), HB_DIRECTION_LTR, &extents);
    return {extents.ascender, -extents.descender};
  }
  PangoFontMetrics* m = pango_context_get_metrics(pango_layout_get_context(probe), description, nullptr);
  const std::pair<int, int> result{pango_font_metrics_get_ascent(m), pango_font_metrics_get_descent(m)};
  pango_font_metrics_unref(m);
  return result;
}

// A font's metrics never change while the process runs, so they are kept for the whole process,
// shared by every shaper and thread.
TextShaper::Metrics TextShaper::metrics(const Font& font) {
  static std::mutex mutex;
  static std::map<std::string, Metrics> known;
  const std::string key = fontKey(font);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
  }
  const auto [ascent, descent] = ascentAndDescent(scratchLayout(font, "x", 0, false), description(font));
  const Metrics result{toMm(ascent + descent), toMm(ascent)};
  std::lock_guard<std::mutex> lock(mutex);
  known.emplace(key, result);
  return result;
}

namespace {

// Texts longer than this are shaped piece by piece: pango holds some forty bytes per character
// while it lays out a paragraph, which for a 50 MB description came to gigabytes. A piece ends
// after a blank or line break, so only a line that meets a piece's end can break earlier than it
// would in one paragraph.
constexpr size_t kPieceBytes = 8 * 1024;
constexpr size_t kWordPieceBytes = 1024;  // a piece without a blank

// Shaped paragraphs are kept for drawing (shaping twice costs time) up to this many characters per
// document; past it lines are shaped again when drawn, so memory stays bounded on huge documents.
constexpr size_t kKeptCharacters = 1 << 20;

size_t pieceEnd(const std::string& text, size_t start) {
  if (text.size() - start <= kPieceBytes) return text.size();
  // The last blank in the second half of the piece; only the piece is searched, so a text without
  // blanks costs no more than one with them.
  const std::string_view half = std::string_view(text).substr(start + kPieceBytes / 2, kPieceBytes / 2);
  const size_t blank = half.find_last_of(" \n");
  if (blank != std::string_view::npos) return start + kPieceBytes / 2 + blank + 1;
  // No blank near: cut between two characters, sooner, since pango breaks a word too long for a
  // line by trying its characters one after another, which grows with the square of its length.
  size_t cut = start + kWordPieceBytes;
  while (cut > start + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

void TextShaper::appendLines(const std::string& text, PangoLayout* layout, ShapedText& shaped) {
  int index = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next, ++index) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    std::string lineText = text.substr(static_cast<size_t>(line->start_index), static_cast<size_t>(line->length));
    while (!lineText.empty() && (lineText.back() == ' ' || lineText.back() == '\n' || lineText.back() == '\r'))
      lineText.pop_back();
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    shaped.lines.push_back({std::move(lineText), toMm(logical.width), index, line->start_index, -1});
  }
}

// A text without blanks (a seal, a certification string) fills each line with as many characters
// as fit, like pango's own breaking between characters, but shaped once: pango shapes what is
// left of the paragraph again after each break, which for a seal cost twice the shaping itself.
// False, with nothing done, for what this does not cover (right-to-left runs, several lines).
bool TextShaper::breakBetweenCharacters(const std::string& text, const Font& font, double width, ShapedText& shaped) {
  PangoLayout* layout = newLayout(font, 0, false, text, contextFor(font));
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (needsSystemFonts(layout)) {
    g_object_unref(layout);
    layout = newLayout(font, 0, false, text, systemContext());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  }
  std::shared_ptr<PangoLayout> owned(layout, [](PangoLayout* l) { g_object_unref(l); });
  if (pango_layout_get_line_count(layout) != 1) return false;
  struct Cluster {
    int start;    // byte of the text
    int advance;  // pango units
  };
  std::vector<Cluster> clusters;
  for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(r->data);
    if (run->item->analysis.level % 2 != 0) return false;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const int start = run->item->offset + run->glyphs->log_clusters[i];
      if (clusters.empty() || clusters.back().start != start) clusters.push_back({start, 0});
      clusters.back().advance += run->glyphs->glyphs[i].geometry.width;
    }
  }
  const int available = pango_units_from_double(width * kPointsPerMm);
  for (size_t first = 0; first < clusters.size();) {
    int lineWidth = clusters[first].advance;  // a line holds at least one character
    size_t end = first + 1;
    while (end < clusters.size() && lineWidth + clusters[end].advance <= available)
      lineWidth += clusters[end++].advance;
    const int startByte = clusters[first].start;
    const int endByte = end < clusters.size() ? clusters[end].start : static_cast<int>(text.size());
    shaped.lines.push_back({text.substr(static_cast<size_t>(startByte), static_cast<size_t>(endByte - startByte)),
                            toMm(lineWidth), 0, startByte, endByte});
    first = end;
  }
  shaped.layout = std::move(owned);
  keptCharacters_ += text.size();
  return true;
}

// A text without blanks (a seal, a certification string, a long folio) is broken between any two
// characters, so that each line is full: breaking it at the "/" and "+" where words could part
// leaves ragged lines, the first often far shorter than its box.
static PangoWrapMode wrapModeFor(const std::string& text) {
  return text.find_first_of(" \t\n") == std::string::npos ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

PangoLayout* TextShaper::newLayout(const Font& font, double width, bool wrap, const std::string& text,
                                   FontContext& context) {
  PangoLayout* layout = pango_layout_new(context.context);
  pango_layout_set_font_description(layout, description(font));
  if (wrap && width > 0) {
    pango_layout_set_width(layout, pango_units_from_double(width * kPointsPerMm));
    pango_layout_set_wrap(layout, wrapModeFor(text));
    breakWithoutHyphens(layout);
  }
  return layout;
}

ShapedText TextShaper::shape(const std::string& rawText, const Font& font, double width, bool wrap) {
  const std::string text = isValidUtf8(rawText) ? rawText : cp1252ToUtf8(rawText);
  const Metrics m = metrics(font);
  ShapedText shaped;
  shaped.lineHeight = m.lineHeight;
  shaped.ascent = m.ascent;
  if (text.empty()) return shaped;

  FontContext& context = contextFor(font);
  const bool keep = text.size() <= kPieceBytes && keptCharacters_ + text.size() <= kKeptCharacters;
  if (keep && wrap && width > 0 && wrapModeFor(text) == PANGO_WRAP_CHAR &&
      breakBetweenCharacters(text, font, width, shaped))
    return shaped;
  if (keep) {
    PangoLayout* layout = newLayout(font, width, wrap, text, context);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (needsSystemFonts(layout)) {
      g_object_unref(layout);
      layout = newLayout(font, width, wrap, text, systemContext());
      pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    }
    shaped.layout.reset(layout, [](PangoLayout* l) { g_object_unref(l); });
    appendLines(text, layout, shaped);
    keptCharacters_ += text.size();
    return shaped;
  }
  PangoLayout* layout = newLayout(font, width, wrap, text, context);
  PangoLayout* systemLayout = nullptr;  // for the pieces our faces cannot show
  for (size_t start = 0; start < text.size();) {
    const size_t end = pieceEnd(text, start);
    const std::string piece = text.substr(start, end - start);
    pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
    PangoLayout* used = layout;
    if (needsSystemFonts(layout)) {
      if (!systemLayout) systemLayout = newLayout(font, width, wrap, text, systemContext());
      pango_layout_set_text(systemLayout, piece.data(), static_cast<int>(piece.size()));
      used = systemLayout;
    }
    appendLines(piece, used, shaped);
    start = end;
  }
  g_object_unref(layout);
  if (systemLayout) g_object_unref(systemLayout);
  return shaped;
}

ShapedText TextShaper::shapeFixed(const std::string& text, const Font& font, double width, bool wrap) {
  constexpr size_t kMostFixedTexts = 4096, kLongestFixedText = 1024;
  if (text.size() > kLongestFixedText) return shape(text, font, width, wrap);
  // Per thread, as the layouts and their font maps are.
  thread_local std::unordered_map<std::string, ShapedText> kept;
  std::string key = fontKey(font) + '|' + std::to_string(width) + (wrap ? "|w|" : "|-|") + text;
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  if (kept.size() >= kMostFixedTexts) kept.clear();
  ShapedText shaped = shape(text, font, width, wrap);
  kept.emplace(std::move(key), shaped);
  return shaped;
}

void TextShaper::setUpScratch(PangoLayout* layout, PangoFontDescription* description, const std::string& text,
                              double width, bool wrap) {
  pango_layout_set_font_description(layout, description);
  pango_layout_set_width(layout, wrap && width > 0 ? pango_units_from_double(width * kPointsPerMm) : -1);
  pango_layout_set_wrap(layout, wrapModeFor(text));
  if (wrap && width > 0) breakWithoutHyphens(layout);
  else pango_layout_set_attributes(layout, nullptr);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

PangoLayout* TextShaper::scratchLayout(const Font& font, const std::string& text, double width, bool wrap) {
  PangoLayout* layout = contextFor(font).scratch;
  setUpScratch(layout, description(font), text, width, wrap);
  if (needsSystemFonts(layout)) {
    layout = systemContext().scratch;
    setUpScratch(layout, description(font), text, width, wrap);
  }
  return layout;
}

}  // namespace fe::report
