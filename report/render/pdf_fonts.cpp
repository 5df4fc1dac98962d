/*
 * Embeds the fonts a PDF document draws with. DocumentFonts::use ties each pango font to a face
 * loaded once per process from its file, record notes every drawn glyph with the text it stands
 * for, and write emits for each face a subset and the Type0, CIDFont, descriptor, font file and
 * ToUnicode objects. Faces and their subsets are shared by all documents under facesMutex. One
 * subset of the common glyphs is made per face, and subsets with extra glyphs are kept by their
 * glyph set, at most kMostExtraSubsets per face, dropping the least recently used.
 */
#include "report/render/pdf_fonts.h"

#include "common/error.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <future>
#include <mutex>

namespace fe::report::pdf {

struct Subset {
  std::string name;    // "ABCDEF+PostScriptName": the tag tells subsets of one face apart
  std::string packed;  // the font file, deflated
  // Written as /Length1 of a TrueType font file.
  size_t length = 0;   // its size before deflating
};

// Not copyable: the destructor releases `face`, so two copies would release it twice.
struct EmbeddableFace {
  EmbeddableFace() = default;
  EmbeddableFace(const EmbeddableFace&) = delete;
  EmbeddableFace& operator=(const EmbeddableFace&) = delete;
  ~EmbeddableFace() { hb_face_destroy(face); }

  hb_face_t* face = nullptr;  // our own, over the file pango drew from
  std::string postscriptName;
  bool cff = false;            // PostScript outlines (OpenType/CFF) rather than TrueType ones
  std::vector<float> widths;   // by glyph, thousandths of an em
  std::vector<bool> isCommon;  // by glyph: in the subset every document shares
  // xMin, yMin, xMax, yMax from the 'head' table, in thousandths; they stay zero when that table
  // is shorter than 44 bytes.
  double bbox[4] = {0, 0, 0, 0};
  double ascent = 0, descent = 0, capHeight = 0, italicAngle = 0;
  // A subset is made by the first document that needs it, outside any lock; documents wanting the
  // same one meanwhile wait for it, others go on.
  using Made = std::shared_future<std::shared_ptr<const Subset>>;
  Made common;
  // Subsets for documents that draw glyphs beyond the common ones, by those glyphs, with when each
  // was last used: the least recently used goes when there are too many.
  struct Kept {
    Made made;
    uint64_t lastUse = 0;
    uint64_t serial = 0;  // when it was put here: tells an entry from a later one of the same glyphs
  };
  std::map<std::vector<uint32_t>, Kept> withExtras;
  // Bumped on each hit and each new entry, so it supplies both lastUse and serial: a larger value
  // means more recent.
  uint64_t uses = 0;
};

namespace {

// Spanish text, ASCII and the signs invoices print: the glyphs every document's subset holds.
constexpr char32_t kCommonCharacters[] = U"\u00A0¡¿«»°ºª·×÷§©®´¨€–—‘’‚“”„•…ÁÉÍÓÚÜÑáéíóúüñ";
constexpr size_t kMostExtraSubsets = 64;  // per face

std::mutex facesMutex;  // guards the faces and their kept subsets (never held while a subset is made)
// Counts subsets made without error, over all faces; subsetsMade reads it.
std::atomic<size_t> subsetsMadeSoFar{0};

// With 2048 units per em, an advance of 1229 units gives 1229 * 1000 / 2048 = 600.1.
double toThousandths(hb_position_t units, unsigned unitsPerEm) { return units * 1000.0 / unitsPerEm; }

// OpenType stores signed 16-bit values big-endian: bytes 0xFF 0x38 give -200.
int16_t readInt16(const char* data) {
  return static_cast<int16_t>((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1]));
}

// A PostScript name as a PDF name may hold it.
std::string nameOf(hb_face_t* face, const std::string& fallback) {
  char buffer[128];
  unsigned size = sizeof buffer;
  // `size` goes in as the buffer's capacity and comes out as the length written; the loop below
  // also stops at a zero byte.
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer);
  std::string name;
  for (unsigned i = 0; i < size && buffer[i]; ++i) {
    const char c = buffer[i];
    // Keeps printable ASCII except space and the characters that end or escape a PDF name.
    if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) name += c;
  }
  return name.empty() ? fallback : name;
}

// Reads the font file and takes from it what write needs: each glyph's width, which glyphs are
// common, vertical metrics, bounding box, outline format and name. A failure raises; the face made
// so far is released with `loaded`.
std::unique_ptr<EmbeddableFace> loadFace(const std::string& file, int index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (!blob) raise(kind::EFileError, "No se pudo leer el tipo de letra \"" + file + "\".");
  auto loaded = std::make_unique<EmbeddableFace>();
  loaded->face = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  hb_face_t* face = loaded->face;
  const unsigned glyphs = hb_face_get_glyph_count(face);
  const unsigned upem = hb_face_get_upem(face);
  // A zero em size would make every toThousandths divide by zero.
  if (glyphs == 0 || upem == 0) raise(kind::EFileError, "El tipo de letra \"" + file + "\" no tiene glifos.");

  hb_font_t* font = hb_font_create(face);  // scaled to font units
  loaded->widths.resize(glyphs);
  for (unsigned g = 0; g < glyphs; ++g)
    loaded->widths[g] = static_cast<float>(toThousandths(hb_font_get_glyph_h_advance(font, g), upem));
  loaded->isCommon.assign(glyphs, false);
  // Glyph 0 (.notdef) is always in the common subset.
  loaded->isCommon[0] = true;
  auto markCommon = [&](char32_t c) {
    hb_codepoint_t g;
    if (hb_font_get_nominal_glyph(font, c, &g) && g < glyphs) loaded->isCommon[g] = true;
  };
  // Printable ASCII, from space to tilde.
  for (char32_t c = 0x20; c < 0x7F; ++c) markCommon(c);
  for (char32_t c : kCommonCharacters)
    if (c) markCommon(c);

  hb_font_extents_t extents{};
  hb_font_get_h_extents(font, &extents);
  loaded->ascent = toThousandths(extents.ascender, upem);
  loaded->descent = toThousandths(extents.descender, upem);
  hb_position_t capHeight = 0;
  // Falls back to the ascent when the font gives no cap height.
  loaded->capHeight = hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)
                          ? toThousandths(capHeight, upem)
                          : loaded->ascent;
  loaded->italicAngle = hb_style_get_value(font, HB_STYLE_TAG_SLANT_ANGLE);
  hb_font_destroy(font);

  hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned headSize = 0;
  const char* headData = hb_blob_get_data(head, &headSize);
  if (headSize >= 44)
    for (int i = 0; i < 4; ++i) loaded->bbox[i] = toThousandths(readInt16(headData + 36 + 2 * i), upem);
  hb_blob_destroy(head);
  // A CFF or CFF2 table means PostScript outlines, which write embeds as CIDFontType0 with
  // /FontFile3.
  for (hb_tag_t tag : {HB_TAG('C', 'F', 'F', ' '), HB_TAG('C', 'F', 'F', '2')}) {
    hb_blob_t* table = hb_face_reference_table(face, tag);
    loaded->cff = loaded->cff || hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
  }
  loaded->postscriptName = nameOf(face, "Font");
  return loaded;
}

// Six capital letters from the glyph set, so that two subsets of one face never share a name.
std::string tagFor(const std::vector<uint32_t>& glyphs) {
  // FNV-1a over the glyph ids, then six base-26 digits, least significant first.
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t g : glyphs) hash = (hash ^ g) * 1099511628211ull;
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

std::shared_ptr<const Subset> makeSubset(const EmbeddableFace& face, const std::vector<uint32_t>& glyphs) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  // Creating the input fails only when memory runs out.
  if (!input) throw std::bad_alloc();
  hb_set_t* kept = hb_subset_input_glyph_set(input);
  for (uint32_t g : glyphs) hb_set_add(kept, g);
  // Glyph ids stay as they are: they are the character codes of the page's text. Layout tables
  // serve shaping, which is done; a PDF reader only draws outlines.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag :
       {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n'),
        HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'), HB_TAG('h', 'd', 'm', 'x'),
        HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 'x'),
        HB_TAG('k', 'e', 'r', 'x')})
    hb_set_add(dropped, tag);
  // The subset is made from face.face, which shares the face's file data, so this runs without
  // facesMutex.
  hb_face_t* subsetFace = hb_subset_or_fail(face.face, input);
  hb_subset_input_destroy(input);
  if (!subsetFace) raise(kind::EFileError, "No se pudo incrustar el tipo de letra " + face.postscriptName + ".");
  hb_blob_t* blob = hb_face_reference_blob(subsetFace);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  auto subset = std::make_shared<Subset>();
  subset->name = tagFor(glyphs) + "+" + face.postscriptName;
  subset->length = length;
  subset->packed = deflate(std::string_view(data, length), Packing::Kept);
  hb_blob_destroy(blob);
  hb_face_destroy(subsetFace);
  return subset;
}

// Faces are cached by file and face index and never erased, so the pointers returned stay valid.
// Loading happens under the lock, so other callers wait for it. If a load raises, it leaves a null
// entry, and the next call tries again.
const EmbeddableFace* faceFor(const std::string& file, int index) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<EmbeddableFace>> faces;
  std::lock_guard<std::mutex> lock(facesMutex);
  auto& face = faces[{file, index}];
  if (!face) face = loadFace(file, index);
  return face.get();
}

// `drawn` holds only ids below the glyph count, because write filters them; isCommon is indexed
// without a check.
std::shared_ptr<const Subset> subsetFor(const EmbeddableFace& constFace, std::vector<uint32_t> drawn) {
  // Faces are only changed under the lock; the cast reaches the kept subsets.
  auto& face = const_cast<EmbeddableFace&>(constFace);
  std::vector<uint32_t> extras;
  for (uint32_t g : drawn)
    if (!face.isCommon[g]) extras.push_back(g);
  std::sort(extras.begin(), extras.end());
  std::promise<std::shared_ptr<const Subset>> promise;
  EmbeddableFace::Made made;
  bool ours = false;  // this call makes the subset
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(facesMutex);
    // No extras: every such document shares the face's common subset, and the first caller
    // installs the future the others wait on.
    if (extras.empty()) {
      ours = !face.common.valid();
      if (ours) face.common = promise.get_future().share();
      made = face.common;
    } else if (auto known = face.withExtras.find(extras); known != face.withExtras.end()) {
      // A hit only refreshes the entry's use; the subset may still be in the making.
      known->second.lastUse = ++face.uses;
      made = known->second.made;
    } else {
      // Evicting an entry still being made is harmless: its maker and waiters hold their own
      // copies of the shared future.
      if (face.withExtras.size() >= kMostExtraSubsets)
        face.withExtras.erase(std::min_element(face.withExtras.begin(), face.withExtras.end(), [](auto& a, auto& b) {
          return a.second.lastUse < b.second.lastUse;
        }));
      ours = true;
      made = promise.get_future().share();
      serial = ++face.uses;
      // lastUse and serial both start at the same new count.
      face.withExtras[extras] = {made, serial, serial};
    }
  }
  if (ours) {
    try {
      // The subset holds the extras plus every common glyph, sorted: extras {500} with common {0,
      // 3, 36} give {0, 3, 36, 500}.
      std::vector<uint32_t> glyphs = extras;
      for (uint32_t g = 0; g < face.isCommon.size(); ++g)
        if (face.isCommon[g]) glyphs.push_back(g);
      std::sort(glyphs.begin(), glyphs.end());
      promise.set_value(makeSubset(face, glyphs));
      ++subsetsMadeSoFar;
    } catch (...) {
      // Not kept: the next document tries again. Those waiting get the same error.
      promise.set_exception(std::current_exception());
      std::lock_guard<std::mutex> lock(facesMutex);
      if (extras.empty()) {
        face.common = {};
      } else if (auto failed = face.withExtras.find(extras);
                 failed != face.withExtras.end() && failed->second.serial == serial) {
        face.withExtras.erase(failed);
      }
    }
  }
  // Waits if another call is still making the subset; a stored error is raised again here for
  // every caller.
  return made.get();
}

// Builds a ToUnicode CMap from (glyph, text) pairs. 250 pairs become blocks of 100, 100 and 50.
std::string toUnicodeMap(const std::vector<std::pair<uint32_t, std::string_view>>& mapped) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  for (size_t start = 0; start < mapped.size(); start += 100) {  // at most 100 entries per block
    const size_t end = std::min(mapped.size(), start + 100);
    cmap += std::to_string(end - start) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i) {
      cmap += '<';
      appendHex4(cmap, mapped[i].first);
      cmap += "> <";
      appendUtf16Hex(cmap, mapped[i].second);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// An indirect reference such as "12 0 R", generation always 0.
std::string ref(int object) { return std::to_string(object) + " 0 R"; }

}  // namespace

size_t subsetsMade() { return subsetsMadeSoFar; }

// Cached by the PangoFont pointer. Resource numbers are per face, so two pango fonts drawn from
// one file share one /F resource and one glyph record. The first face gets 1, the next 2, and so
// on.
const RunFont& DocumentFonts::use(PangoFont* font) {
  auto known = runFonts_.find(font);
  if (known != runFonts_.end()) return known->second;
  if (!PANGO_IS_FC_FONT(font))
    raise(kind::EFileError, "Un tipo de letra no viene de un archivo y no se puede incrustar.");
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
    raise(kind::EFileError, "Un tipo de letra no viene de un archivo y no se puede incrustar.");
  // Without an index the face index stays 0.
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  RunFont run;
  run.face = faceFor(reinterpret_cast<const char*>(file), index);
  PangoFontDescription* description = pango_font_describe_with_absolute_size(font);
  run.size = pango_units_to_double(pango_font_description_get_size(description));
  pango_font_description_free(description);
  FcMatrix* matrix = nullptr;
  // A transform from the pattern is copied; without one, run.matrix keeps RunFont's default.
  if (FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
    run.matrix[0] = matrix->xx;
    run.matrix[1] = matrix->yx;
    run.matrix[2] = matrix->xy;
    run.matrix[3] = matrix->yy;
  }
  FcBool embolden = FcFalse;
  // Set only when the pattern asks for synthetic bold.
  run.embolden = FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  auto [resource, added] = resources_.emplace(run.face, static_cast<int>(used_.size()) + 1);
  if (added) used_.push_back({run.face, {}});
  run.resource = resource->second;
  return runFonts_.emplace(font, run).first->second;
}

double DocumentFonts::advance(const RunFont& font, uint32_t glyph) const {
  return glyph < font.face->widths.size() ? font.face->widths[glyph] : 0.0;
}

// Returns false only when the glyph already stands for a different, non-empty text. For example,
// glyph 36 recorded with "A" and later with "A" gives true, but a later "a" gives false.
bool DocumentFonts::record(const RunFont& font, uint32_t glyph, std::string_view text) {
  auto& glyphs = used_[static_cast<size_t>(font.resource) - 1].glyphs;
  auto [entry, added] = glyphs.try_emplace(glyph, text);
  if (added || entry->second == text) return true;
  if (entry->second.empty()) {  // first seen inside a cluster, which reads its text from its first glyph
    entry->second = text;
    return true;
  }
  return false;
}

// Emits five objects per face in use and returns the resource entries for them, such as "/F1 12 0
// R ".
std::string DocumentFonts::write(PdfFile& file) {
  std::string entries;
  for (size_t i = 0; i < used_.size(); ++i) {
    const EmbeddableFace& face = *used_[i].face;
    std::vector<std::pair<uint32_t, std::string_view>> drawn;
    std::vector<uint32_t> glyphs;
    for (const auto& [glyph, text] : used_[i].glyphs) {
      // Ids beyond the glyph count have neither a width nor a place in the subset.
      if (glyph >= face.widths.size()) continue;
      glyphs.push_back(glyph);
      // Glyphs recorded with empty text get no ToUnicode entry.
      if (!text.empty()) drawn.emplace_back(glyph, text);
    }
    std::sort(glyphs.begin(), glyphs.end());
    std::sort(drawn.begin(), drawn.end());
    const std::shared_ptr<const Subset> subset = subsetFor(face, glyphs);

    const int type0 = file.reserve(), cidFont = file.reserve(), descriptor = file.reserve(), fontFile = file.reserve(),
              toUnicode = file.reserve();
    std::string widths = "[";
    // Glyphs 3, 4, 5, 9 give "[3 [w3 w4 w5] 9 [w9] ]".
    for (size_t g = 0; g < glyphs.size();) {  // runs of consecutive glyphs share one entry
      widths += std::to_string(glyphs[g]) + " [";
      size_t end = g;
      do {
        appendOperand(widths, face.widths[glyphs[end]]);
      } while (++end < glyphs.size() && glyphs[end] == glyphs[end - 1] + 1);
      widths += "] ";
      g = end;
    }
    widths += "]";
    file.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + subset->name +
                           " /Encoding /Identity-H /DescendantFonts [" + ref(cidFont) + "] /ToUnicode " +
                           ref(toUnicode) + " >>");
    // The subsets keep glyph ids, so an identity CIDToGIDMap maps each character code to the same
    // glyph in the TrueType case.
    file.object(cidFont, std::string("<< /Type /Font /Subtype /") + (face.cff ? "CIDFontType0" : "CIDFontType2") +
                             " /BaseFont /" + subset->name +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                             " /FontDescriptor " +
                             ref(descriptor) + (face.cff ? "" : " /CIDToGIDMap /Identity") + " /W " + widths + " >>");
    std::string description = "<< /Type /FontDescriptor /FontName /" + subset->name + " /Flags 4 /FontBBox [";
    for (double v : face.bbox) appendOperand(description, v);
    description += "] /ItalicAngle ";
    appendOperand(description, face.italicAngle);
    description += "/Ascent ";
    appendOperand(description, face.ascent);
    description += "/Descent ";
    appendOperand(description, face.descent);
    description += "/CapHeight ";
    appendOperand(description, face.capHeight);
    description += "/StemV 80 " + std::string(face.cff ? "/FontFile3 " : "/FontFile2 ") + ref(fontFile) + " >>";
    file.object(descriptor, description);
    // The TrueType font file needs /Length1, the size before deflating; a CFF face is embedded as
    // an OpenType file.
    file.stream(fontFile,
                face.cff ? "/Subtype /OpenType /Filter /FlateDecode"
                         : "/Length1 " + std::to_string(subset->length) + " /Filter /FlateDecode",
                subset->packed);
    file.stream(toUnicode, "/Filter /FlateDecode", deflate(toUnicodeMap(drawn), Packing::PerDocument));
    // The index i + 1 matches the resource number use gave this face.
    entries += "/F" + std::to_string(i + 1) + " " + ref(type0) + " ";
  }
  return entries;
}

}  // namespace fe::report::pdf
