/*
 * Builds, once, the table of property rows the editor shows. Each row holds its label, its
 * template attribute, its kind of input, the component kinds that have it, and a getter and setter
 * that turn the member into text and back. Small factories make these accessor pairs from a
 * projection lambda that returns a reference to the member, so one projection serves both
 * directions. Setters return false on text they cannot take, and some have written into the
 * component by then, so the editor calls them on copies first and drops the whole change on any
 * refusal.
 */
#include "studio/property_sheet.h"

#include "report/render/picture_io.h"

#include <QColor>

#include <utility>

namespace fe::studio {

using namespace fe::report;

namespace {

using K = ComponentKind;
using Getter = std::function<QString(const Component&)>;
using Setter = std::function<bool(Component&, const QString&)>;

// Two decimals: 12.5 becomes "12.50".
QString mm(double value) { return QString::number(value, 'f', 2); }

// Written as #RRGGBB in capitals; the alpha channel is not shown.
QString colourText(uint32_t argb) { return QColor::fromRgba(argb).name().toUpper(); }

bool parseColour(const QString& text, uint32_t& out) {
  // Accepts whatever QColor parses, such as #RRGGBB or a colour name; surrounding spaces are
  // ignored.
  const QColor colour(text.trimmed());
  if (!colour.isValid()) return false;
  // Alpha is forced to opaque, whatever the text gave.
  out = 0xFF000000u | (colour.rgb() & 0xFFFFFFu);
  return true;
}

bool parseMm(const QString& text, double& out) {
  bool ok = false;
  // A comma counts as the decimal point, so "12,5" reads as 12.5. Values from 0 to 10000 are
  // taken; any other value is refused and out stays untouched.
  const double value = QString(text).replace(',', '.').toDouble(&ok);
  if (!ok || value < 0 || value > 10000) return false;
  out = value;
  return true;
}

// Accessors for a member reached through a projection (the component itself, its font, ...).
template <typename Project>
std::pair<Getter, Setter> textOf(Project project) {
  // The cast lets one projection, which takes Component&, serve the getter too; the getter only
  // reads through it.
  return {[project](const Component& c) { return QString::fromStdString(project(const_cast<Component&>(c))); },
          [project](Component& c, const QString& v) {
            // Text setters take any text, empty included.
            project(c) = v.toStdString();
            return true;
          }};
}

template <typename Project>
std::pair<Getter, Setter> flagOf(Project project) {
  // Flags read and write "1" and "0"; any other text sets the flag to false.
  return {[project](const Component& c) { return QString(project(const_cast<Component&>(c)) ? "1" : "0"); },
          [project](Component& c, const QString& v) {
            project(c) = v == "1";
            return true;
          }};
}

template <typename Project>
std::pair<Getter, Setter> millimetresOf(Project project) {
  // A refused number leaves the member as it was, since parseMm writes only on success.
  return {[project](const Component& c) { return mm(project(const_cast<Component&>(c))); },
          [project](Component& c, const QString& v) { return parseMm(v, project(c)); }};
}

template <typename Project>
std::pair<Getter, Setter> colourOf(Project project) {
  return {[project](const Component& c) { return colourText(project(const_cast<Component&>(c))); },
          [project](Component& c, const QString& v) { return parseColour(v, project(c)); }};
}

// A choice between named values of an enumeration (or any comparable member).
template <typename Project, typename T>
std::pair<Getter, Setter> choiceOf(Project project, std::vector<std::pair<QString, T>> options) {
  // The getter gives an empty text when the member matches no option; the setter refuses any text
  // not among the options.
  return {[project, options](const Component& c) {
            for (const auto& [text, value] : options)
              if (project(const_cast<Component&>(c)) == value) return text;
            return QString();
          },
          [project, options](Component& c, const QString& v) {
            for (const auto& [text, value] : options)
              if (text == v) {
                project(c) = value;
                return true;
              }
            return false;
          }};
}

// The option texts in table order, for a choice row's list.
template <typename T>
QStringList textsOf(const std::vector<std::pair<QString, T>>& options) {
  QStringList texts;
  for (const auto& option : options) texts << option.first;
  return texts;
}

// Builds a projection: a lambda returning a reference to the member named in expr, such as
// c.font.bold.
#define MEMBER(expr) \
  [](Component & c) -> auto& { return expr; }

// Packs one row; choices fill a Choice row's list, and hint is added to the row's tooltip.
PropertyRow row(QString label, QString attribute, PropertyInput input, KindSet kinds, std::pair<Getter, Setter> access,
                QStringList choices = {}, QString hint = {}) {
  return {std::move(label),         std::move(attribute), input,          kinds, std::move(access.first),
          std::move(access.second), std::move(choices),   std::move(hint)};
}

template <typename Project, typename T>
PropertyRow choiceRow(QString label, QString attribute, KindSet kinds, Project project,
                      std::vector<std::pair<QString, T>> options) {
  // Texts are taken before the options move into the accessors, in the same order, so the list and
  // the setter agree.
  const QStringList texts = textsOf(options);
  return row(std::move(label), std::move(attribute), PropertyInput::Choice, kinds,
             choiceOf(project, std::move(options)), texts);
}

// The order of this table is the order of the form's rows.
std::vector<PropertyRow> buildRows() {
  const KindSet all = KindSet::all();
  // Rows and shifts tie a component to others of its band; a subreport moves as its band lays it out.
  const KindSet placed{K::Label, K::Memo,      K::DBText,         K::DBMemo, K::Image,
                       K::Line,  K::Rectangle, K::SystemVariable, K::DBCalc};
  // Textual kinds get the font and text-layout rows, data kinds bind a field, and shapes get the
  // pen rows.
  const KindSet textual{K::Label, K::Memo, K::DBText, K::DBMemo, K::SystemVariable, K::DBCalc};
  const KindSet data{K::DBText, K::DBMemo, K::DBCalc};
  const KindSet formatted{K::DBText, K::DBMemo, K::DBCalc, K::SystemVariable};
  const KindSet shapes{K::Line, K::Rectangle};

  // The subreport's pipeline is its section's; the other kinds bind their own.
  const std::pair<Getter, Setter> pipeline = {
      [](const Component& c) {
        return QString::fromStdString(c.subReport ? c.subReport->section.pipeline : c.pipeline);
      },
      [](Component& c, const QString& v) {
        (c.subReport ? c.subReport->section.pipeline : c.pipeline) = v.toStdString();
        return true;
      }};
  const std::pair<Getter, Setter> background = {
      [](const Component& c) { return c.transparent ? QString() : colourText(c.backColor); },
      [](Component& c, const QString& v) {
        // An empty text makes the background transparent and keeps the previous colour stored; any
        // other text must parse as a colour. transparent is set before parsing, so a bad colour
        // leaves it false in the refused component.
        c.transparent = v.trimmed().isEmpty();
        return c.transparent || parseColour(v, c.backColor);
      }};
  const std::pair<Getter, Setter> fill = {
      [](const Component& c) { return c.fillColor ? colourText(c.fillColor) : QString(); },
      [](Component& c, const QString& v) {
        // A fill of 0 means none: an empty text clears it, and the comma expression returns true.
        if (v.trimmed().isEmpty()) return c.fillColor = 0, true;
        return parseColour(v, c.fillColor);
      }};
  // Font size reuses the millimetre parser for its 0-to-10000 range and then refuses zero, which
  // by then is already written into the component given.
  const std::pair<Getter, Setter> fontSize = {
      [](const Component& c) { return QString::number(c.font.size); },
      [](Component& c, const QString& v) { return parseMm(v, c.font.size) && c.font.size > 0; }};
  const std::pair<Getter, Setter> fontFamily = {
      [](const Component& c) { return QString::fromStdString(c.font.family); },
      [](Component& c, const QString& v) {
        // The family is stored trimmed even when empty, and the empty one is then refused.
        c.font.family = v.trimmed().toStdString();
        return !v.trimmed().isEmpty();
      }};
  // An image file is read when chosen: a file that is not a PNG is refused here, not when printing.
  const std::pair<Getter, Setter> imageFile = {[](const Component& c) { return QString::fromStdString(c.imageFile); },
                                               [](Component& c, const QString& v) {
                                                 // An empty path removes both the file name and the
                                                 // loaded picture.
                                                 if (v.trimmed().isEmpty()) {
                                                   c.imageFile.clear();
                                                   c.picture.reset();
                                                   return true;
                                                 }
                                                 // The file is read now; a failed read refuses the
                                                 // path and leaves the component as it was.
                                                 auto picture = loadPngFile(v.toStdString());
                                                 if (!picture) return false;
                                                 // A new picture keeps the smoothing chosen for the
                                                 // old one.
                                                 if (c.picture) picture->smooth = c.picture->smooth;
                                                 c.imageFile = v.toStdString();
                                                 c.picture = std::make_shared<const Picture>(std::move(*picture));
                                                 return true;
                                               }};
  // With no picture yet, smoothing reads as on. The picture is shared and const, so the setter
  // replaces it with a changed copy; a component without one gains an empty Picture carrying the
  // flag.
  const std::pair<Getter, Setter> smooth = {
      [](const Component& c) { return QString(!c.picture || c.picture->smooth ? "1" : "0"); },
      [](Component& c, const QString& v) {
        Picture copy = c.picture ? *c.picture : Picture{};
        copy.smooth = v == "1";
        c.picture = std::make_shared<const Picture>(std::move(copy));
        return true;
      }};
  // How a picture fills its frame: the two attributes keepAspect and center as one choice.
  const std::vector<std::pair<QString, std::pair<bool, bool>>> fits = {
      {"Proporcional, centrada", {true, true}},
      {"Proporcional, arriba a la izquierda", {true, false}},
      {"Estirada al marco", {false, true}}};
  // A proxy whose == and = let choiceOf treat the two bools as one member. == ignores center when
  // keepAspect is false, so keepAspect false with center false still matches "Estirada al marco"
  // ({false, true}); choosing that option stores center true.
  const auto fitOf = [](Component& c) {
    struct Fit {
      Component& c;
      bool operator==(std::pair<bool, bool> v) const {
        return c.keepAspect == v.first && (!v.first || c.center == v.second);
      }
      Fit& operator=(std::pair<bool, bool> v) {
        c.keepAspect = v.first, c.center = v.second;
        return *this;
      }
    };
    return Fit{c};
  };

  // Rows every kind has (all) sit at the top and the bottom. The labels also name each input's
  // object, and they are what setProperty and property match on.
  std::vector<PropertyRow> rows = {
      row("Nombre", "userName", PropertyInput::Line, all, textOf(MEMBER(c.userName)), {},
          "El nombre que muestra el diseñador; no cambia a qué componente se refieren los eventos."),
      row("Componente", "name", PropertyInput::Shown, all,
          {[](const Component& c) { return QString::fromStdString(c.name); },
           [](Component&, const QString&) { return false; }},
          {},
          "El nombre del componente en la plantilla. Un evento al imprimir actúa sobre el componente con este "
          "nombre (el de la imagen del QR es ppImageCFDI); cambiar «Nombre» no lo cambia."),
      row("Texto", "text", PropertyInput::Line, {K::Label, K::Memo}, textOf(MEMBER(c.text))),
      choiceRow(
          "Variable", "type", {K::SystemVariable}, MEMBER(c.variable),
          std::vector<std::pair<QString, SystemVariableKind>>{{"Número de página", SystemVariableKind::PageNumber},
                                                              {"Total de páginas", SystemVariableKind::PageCount},
                                                              {"Página N de M", SystemVariableKind::PageNofM},
                                                              {"Fecha", SystemVariableKind::PrintDate},
                                                              {"Fecha y hora", SystemVariableKind::PrintDateTime}}),
      row("Pipeline", "pipeline", PropertyInput::Pipeline, {K::DBText, K::DBMemo, K::DBCalc, K::SubReport}, pipeline),
      row("Campo", "field", PropertyInput::Field, data, textOf(MEMBER(c.field))),
      choiceRow("Cálculo", "calc", {K::DBCalc}, MEMBER(c.calc),
                std::vector<std::pair<QString, CalcKind>>{{"Suma", CalcKind::Sum},
                                                          {"Cuenta", CalcKind::Count},
                                                          {"Promedio", CalcKind::Average},
                                                          {"Mínimo", CalcKind::Minimum},
                                                          {"Máximo", CalcKind::Maximum}}),
      choiceRow("Reiniciar en", "reset", {K::DBCalc}, MEMBER(c.resetOn),
                std::vector<std::pair<QString, ResetOn>>{
                    {"Reporte", ResetOn::Report}, {"Página", ResetOn::Page}, {"Grupo", ResetOn::Group}}),
      row("Grupo", "group", PropertyInput::Line, {K::DBCalc}, textOf(MEMBER(c.resetGroup))),
      row("Patrón", "text", PropertyInput::Line, {K::SystemVariable}, textOf(MEMBER(c.text)), {},
          "%N: número de página, %M: total de páginas (vacío: el de la variable)."),
      row("Formato", "format", PropertyInput::Line, formatted, textOf(MEMBER(c.displayFormat))),
      row("Fuente", "font", PropertyInput::Line, textual, fontFamily),
      row("Tamaño", "size", PropertyInput::Line, textual, fontSize),
      row("Negrita", "bold", PropertyInput::Check, textual, flagOf(MEMBER(c.font.bold))),
      row("Cursiva", "italic", PropertyInput::Check, textual, flagOf(MEMBER(c.font.italic))),
      choiceRow("Alineación", "align", textual, MEMBER(c.align),
                std::vector<std::pair<QString, Align>>{
                    {"Izquierda", Align::Left}, {"Centro", Align::Center}, {"Derecha", Align::Right}}),
      row("Color", "color", PropertyInput::Line, textual, colourOf(MEMBER(c.font.color))),
      row("Fondo", "background", PropertyInput::Line, textual, background),
      row("Ajustar alto", "stretch", PropertyInput::Check, textual, flagOf(MEMBER(c.stretch))),
      row("Dividir líneas", "wrap", PropertyInput::Check, textual, flagOf(MEMBER(c.wordWrap))),
      row("Reducir para caber", "shrink", PropertyInput::Check, textual, flagOf(MEMBER(c.shrinkToFit))),
      row("Archivo", "file", PropertyInput::File, {K::Image}, imageFile),
      choiceRow("Ajuste de imagen", "keepAspect, center", {K::Image}, fitOf, fits),
      row("Suavizar", "smooth", PropertyInput::Check, {K::Image}, smooth),
      choiceRow("Lado", "side", {K::Line}, MEMBER(c.lineSide),
                std::vector<std::pair<QString, LineSide>>{{"Arriba", LineSide::Top},
                                                          {"Abajo", LineSide::Bottom},
                                                          {"Izquierda", LineSide::Left},
                                                          {"Derecha", LineSide::Right}}),
      row("Color de línea", "color", PropertyInput::Line, shapes, colourOf(MEMBER(c.penColor))),
      row("Grosor de línea", "pen", PropertyInput::Line, shapes, millimetresOf(MEMBER(c.penWidth))),
      row("Relleno", "fill", PropertyInput::Line, {K::Rectangle}, fill),
      row("Alto de la banda", "stretchWithBand", PropertyInput::Check, shapes, flagOf(MEMBER(c.stretchWithBand))),
      row("Termina con", "stretchTo", PropertyInput::Sibling, shapes, textOf(MEMBER(c.stretchTo))),
      row("Fila", "row", PropertyInput::Line, placed, textOf(MEMBER(c.row))),
      row("Se mueve con", "shiftRelativeTo", PropertyInput::Sibling, placed, textOf(MEMBER(c.shiftRelativeTo))),
      row("Visible", "visible", PropertyInput::Check, all, flagOf(MEMBER(c.visible))),
      row("Evento al imprimir", "onPrint", PropertyInput::Handler, all, textOf(MEMBER(c.onPrint)), {},
          "Se ejecuta al imprimir y actúa sobre el componente por su nombre de componente."),
      row("Izquierda (mm)", "x", PropertyInput::Line, all, millimetresOf(MEMBER(c.x))),
      row("Arriba (mm)", "y", PropertyInput::Line, all, millimetresOf(MEMBER(c.y))),
      row("Ancho (mm)", "width", PropertyInput::Line, all, millimetresOf(MEMBER(c.width))),
      row("Alto (mm)", "height", PropertyInput::Line, all, millimetresOf(MEMBER(c.height))),
  };
  return rows;
}

#undef MEMBER

}  // namespace

// Built on first call and kept for the program's life; the editor's rows keep pointers into this
// vector.
const std::vector<PropertyRow>& propertyRows() {
  static const std::vector<PropertyRow> rows = buildRows();
  return rows;
}

}  // namespace fe::studio
