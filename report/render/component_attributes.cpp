#include "report/render/component_attributes.h"

#include <charconv>
#include <cstdio>
#include <iterator>

namespace fe::report {

namespace {

using K = ComponentKind;
constexpr KindSet kAll = (1u << (static_cast<unsigned>(K::SubReport) + 1)) - 1;
constexpr KindSet kData = kindBit(K::DBText) | kindBit(K::DBMemo) | kindBit(K::DBCalc);
constexpr KindSet kText = kData | kindBit(K::Label) | kindBit(K::Memo) | kindBit(K::SystemVariable);
constexpr KindSet kShapes = kindBit(K::Line) | kindBit(K::Rectangle);
constexpr KindSet kImage = kindBit(K::Image);
constexpr KindSet kVariable = kindBit(K::SystemVariable);
constexpr KindSet kCalc = kindBit(K::DBCalc);
constexpr KindSet kSubReport = kindBit(K::SubReport);

// In ComponentKind's order.
constexpr const char* kTags[] = {"label", "memo", "dbtext", "dbmemo", "image",
                                 "line",  "rect", "sysvar", "dbcalc", "subreport"};
static_assert(std::size(kTags) == static_cast<size_t>(K::SubReport) + 1);

template <typename E>
struct Option {
  const char* text;
  E value;
};
constexpr Option<Align> kAlignments[] = {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}};
constexpr Option<SystemVariableKind> kVariables[] = {{"pageNumber", SystemVariableKind::PageNumber},
                                                     {"pageCount", SystemVariableKind::PageCount},
                                                     {"pageNofM", SystemVariableKind::PageNofM},
                                                     {"printDate", SystemVariableKind::PrintDate},
                                                     {"printDateTime", SystemVariableKind::PrintDateTime}};
constexpr Option<CalcKind> kCalculations[] = {{"sum", CalcKind::Sum},
                                              {"count", CalcKind::Count},
                                              {"average", CalcKind::Average},
                                              {"min", CalcKind::Minimum},
                                              {"max", CalcKind::Maximum}};
constexpr Option<ResetOn> kResetScopes[] = {
    {"report", ResetOn::Report}, {"page", ResetOn::Page}, {"group", ResetOn::Group}};
constexpr Option<LineSide> kLineSides[] = {
    {"top", LineSide::Top}, {"bottom", LineSide::Bottom}, {"left", LineSide::Left}, {"right", LineSide::Right}};

template <typename E, size_t N>
std::string optionText(const Option<E> (&options)[N], E value) {
  for (const auto& o : options)
    if (o.value == value) return o.text;
  return options[0].text;
}

template <typename E, size_t N>
bool setOption(const Option<E> (&options)[N], std::string_view text, E& target) {
  for (const auto& o : options)
    if (text == o.text) {
      target = o.value;
      return true;
    }
  return false;
}

double toNumber(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

uint32_t toColour(std::string_view text) {
  unsigned value = 0;
  if (text.size() == 7) std::from_chars(text.data() + 1, text.data() + 7, value, 16);
  return 0xFF000000u | value;
}

std::string flagText(bool value) { return value ? "true" : "false"; }

bool multiLine(const Component& c) { return c.kind == K::Memo || c.kind == K::DBMemo; }

// Accessors of one member, by type.
#define FE_TEXT(member)                                     \
  [](const Component& c) { return std::string(c.member); }, \
      [](Component& c, std::string_view v) { return c.member = v, true; }
#define FE_MEASURE(member)                                  \
  [](const Component& c) { return measureText(c.member); }, \
      [](Component& c, std::string_view v) { return c.member = toNumber(v), true; }
#define FE_FLAG(member)                                  \
  [](const Component& c) { return flagText(c.member); }, \
      [](Component& c, std::string_view v) { return c.member = v == "true", true; }
#define FE_COLOUR(member)                                  \
  [](const Component& c) { return colourText(c.member); }, \
      [](Component& c, std::string_view v) { return c.member = toColour(v), true; }
#define FE_CHOICE(options, member)                                  \
  [](const Component& c) { return optionText(options, c.member); }, \
      [](Component& c, std::string_view v) { return setOption(options, v, c.member); }
#define FE_IS(text) [](const Component&) { return std::string(text); }

// clang-format off
const ComponentAttribute kAttributes[] = {
    // name, type, kinds, required for, always written for, get, set, default, sample
    {"name", AttributeType::Text, kAll, 0, 0, FE_TEXT(name), FE_IS(""), "ppEtiquetaFolio"},
    {"userName", AttributeType::Text, kAll, 0, 0, FE_TEXT(userName), [](const Component& c) { return c.name; }, "Folio del cliente"},
    {"onPrint", AttributeType::Text, kAll, 0, 0, FE_TEXT(onPrint), FE_IS(""), "ppImageCFDIPrint"},
    {"x", AttributeType::Measure, kAll, 0, kAll, FE_MEASURE(x), FE_IS("0"), "12.5"},
    {"y", AttributeType::Measure, kAll, 0, kAll, FE_MEASURE(y), FE_IS("0"), "3"},
    {"width", AttributeType::Measure, kAll, 0, kAll, FE_MEASURE(width), FE_IS("0"), "40"},
    {"height", AttributeType::Measure, kAll, 0, kAll, FE_MEASURE(height), FE_IS("0"), "6"},
    {"visible", AttributeType::Flag, kAll, 0, 0, FE_FLAG(visible), FE_IS("true"), "false"},
    {"row", AttributeType::Text, kAll, 0, 0, FE_TEXT(row), FE_IS(""), "fila1"},
    // Both name a component of the same band (the loader checks it, the writer drops a partner
    // that left the band).
    {"shiftRelativeTo", AttributeType::Text, kAll, 0, 0, FE_TEXT(shiftRelativeTo), FE_IS(""), "otro"},
    {"stretchTo", AttributeType::Text, kShapes, 0, 0, FE_TEXT(stretchTo), FE_IS(""), "otro"},

    {"font", AttributeType::Text, kText, 0, 0, FE_TEXT(font.family), FE_IS("Arial"), "Courier New"},
    {"size", AttributeType::Measure, kText, 0, 0, FE_MEASURE(font.size), FE_IS("10"), "8.5"},
    {"bold", AttributeType::Flag, kText, 0, 0, FE_FLAG(font.bold), FE_IS("false"), "true"},
    {"italic", AttributeType::Flag, kText, 0, 0, FE_FLAG(font.italic), FE_IS("false"), "true"},
    {"color", AttributeType::Colour, kText, 0, 0, FE_COLOUR(font.color), FE_IS("#000000"), "#C00000"},
    {"align", AttributeType::Choice, kText, 0, 0, FE_CHOICE(kAlignments, align),
     [](const Component& c) { return std::string(c.kind == K::DBCalc ? "right" : "left"); }, "center"},
    {"wrap", AttributeType::Flag, kText, 0, 0, FE_FLAG(wordWrap), [](const Component& c) { return flagText(multiLine(c)); }, ""},
    {"stretch", AttributeType::Flag, kText, 0, 0, FE_FLAG(stretch), [](const Component& c) { return flagText(multiLine(c)); }, ""},
    {"shrink", AttributeType::Flag, kText, 0, 0, FE_FLAG(shrinkToFit), FE_IS("false"), "true"},
    // Blanks are collapsed in one-line data texts unless told otherwise (after "wrap").
    {"collapse", AttributeType::Flag, kText, 0, 0, FE_FLAG(collapseBlanks),
     [](const Component& c) { return flagText(c.kind == K::DBText && !c.wordWrap); }, ""},
    // No background: transparent.
    {"background", AttributeType::Colour, kText, 0, 0,
     [](const Component& c) { return c.transparent ? std::string() : colourText(c.backColor); },
     [](Component& c, std::string_view v) {
       c.transparent = v.empty();
       c.backColor = v.empty() ? 0xFFFFFFFFu : toColour(v);
       return true;
     },
     FE_IS(""), "#FFFF00"},
    {"format", AttributeType::Text, kText, 0, 0, FE_TEXT(displayFormat), FE_IS(""), "#,##0.00"},
    {"pipeline", AttributeType::Text, kText, kData, 0, FE_TEXT(pipeline), FE_IS(""), "ppDBPipelineDatosFactura"},
    {"field", AttributeType::Text, kText, kData, 0, FE_TEXT(field), FE_IS(""), "Folio"},
    {"type", AttributeType::Choice, kVariable, kVariable, kVariable, FE_CHOICE(kVariables, variable), FE_IS("pageNumber"), "pageNofM"},
    {"calc", AttributeType::Choice, kCalc, 0, 0, FE_CHOICE(kCalculations, calc), FE_IS("sum"), "count"},
    {"reset", AttributeType::Choice, kCalc, 0, 0, FE_CHOICE(kResetScopes, resetOn), FE_IS("report"), "page"},
    {"group", AttributeType::Text, kCalc, 0, 0, FE_TEXT(resetGroup), FE_IS(""), "Grupo1"},
    // A caption, or memo lines kept as element text.
    {"text", AttributeType::Text, kText, 0, 0, nullptr, nullptr, nullptr, "Hola"},

    {"side", AttributeType::Choice, kShapes, 0, 0, FE_CHOICE(kLineSides, lineSide), FE_IS("top"), "bottom"},
    // No outline for a filled rectangle, a thin one otherwise (after "fill" is read).
    {"pen", AttributeType::Measure, kShapes, 0, 0, FE_MEASURE(penWidth),
     [](const Component& c) { return std::string(c.kind == K::Rectangle && c.fillColor ? "0" : "0.25"); }, "1.5"},
    {"color", AttributeType::Colour, kShapes, 0, 0, FE_COLOUR(penColor), FE_IS("#000000"), "#00A000"},
    {"fill", AttributeType::Colour, kShapes, 0, 0,
     [](const Component& c) { return c.fillColor ? colourText(c.fillColor) : std::string(); },
     [](Component& c, std::string_view v) { return c.fillColor = v.empty() ? 0 : toColour(v), true; },
     FE_IS(""), "#CCCCCC"},
    {"stretchWithBand", AttributeType::Flag, kShapes, 0, 0, FE_FLAG(stretchWithBand), FE_IS("false"), "true"},

    {"keepAspect", AttributeType::Flag, kImage, 0, 0, FE_FLAG(keepAspect), FE_IS("true"), "false"},
    {"center", AttributeType::Flag, kImage, 0, 0, FE_FLAG(center), FE_IS("true"), "false"},
    // Kept with the picture, which is read after the other attributes.
    {"smooth", AttributeType::Flag, kImage, 0, 0, nullptr, nullptr, nullptr, "false"},
    // Relative to the template's folder; without it the picture is element text (base64 PNG).
    {"file", AttributeType::Text, kImage, 0, 0, nullptr, nullptr, nullptr, "logo.png"},

    // The section's pipeline; without it the subreport is a block that prints once.
    {"pipeline", AttributeType::Text, kSubReport, 0, 0, nullptr, nullptr, nullptr, "ppDBPipelineConceptoParte"},
    // "PIPELINE.FIELD": prints when the field is filled, or when it is empty; one of the two.
    {"printIf", AttributeType::Text, kSubReport, 0, 0, nullptr, nullptr, nullptr, "DatosFactura.Folio"},
    {"printUnless", AttributeType::Text, kSubReport, 0, 0, nullptr, nullptr, nullptr, "DatosFactura.Folio"},
};
// clang-format on
#undef FE_TEXT
#undef FE_MEASURE
#undef FE_FLAG
#undef FE_COLOUR
#undef FE_CHOICE
#undef FE_IS

}  // namespace

std::span<const ComponentAttribute> componentAttributes() { return kAttributes; }

const char* componentTag(ComponentKind kind) { return kTags[static_cast<size_t>(kind)]; }

std::optional<ComponentKind> componentKindOf(std::string_view tag) {
  for (size_t i = 0; i < std::size(kTags); ++i)
    if (tag == kTags[i]) return static_cast<ComponentKind>(i);
  return std::nullopt;
}

std::string measureText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string colourText(uint32_t argb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
  return text;
}

}  // namespace fe::report
