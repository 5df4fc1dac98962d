#include "generator/replacement_series.h"

#include "common/encoding.h"
#include "common/error.h"
#include "generator/cfdi_version.h"
#include "generator/text_helpers.h"

#include <string_view>
#include <vector>

namespace fe::generator {
namespace {

enum class Operation {
  All,               // ReemplazaTodo
  First,             // ReemplazaPrimero
  ToSingleByte,      // UTF-8 to Windows-1252 of the whole text
  EntitiesToLatin1,  // EntidadesALatin1 of the whole text
  PrefixInside,      // inside every element `from`, the "cfdi:" tags take the prefix `to`
  PrefixAfterGap,    // the start tag right behind the gap `from` takes the prefix `to`
  RenameTag,         // like All, but only where `from` starts an element name ("<from", "</from")
  AddendaLast,       // the addenda piece A goes back in as the last child of the root
};

// Where a step's pattern or replacement comes from when it is not a fixed text.
enum class Operand {
  Literal,
  DeclarationBreak,  // the two characters behind the 38-character declaration (CR LF)
  AddendaPiece,      // A: from the first "<Addenda>" up to the first "</Addenda>", kept from step 3
};

struct Step {
  Operation operation;
  Operand fromKind;
  const char* from;
  const char* to;
  bool ModuleFlags::*flag = nullptr;  // the step runs only when this flag is set
};

constexpr Operand L = Operand::Literal;
constexpr Operation All = Operation::All;
// Renames work on element names only: a customer's description such as "Servicio (ver Adenda)" or
// "nomina: cfdi:Pagos" is data, and attribute values and text are never rewritten.
constexpr Operation Tag = Operation::RenameTag;
constexpr auto Pagos = &ModuleFlags::FlagPagos;
constexpr auto Nomina12 = &ModuleFlags::FlagNomina12;
constexpr auto ImpLocal = &ModuleFlags::FlagImpLocal;
constexpr auto ServicioParcial = &ModuleFlags::FlagServicioParcial;
constexpr auto Addenda = &ModuleFlags::FlagAddenda;
constexpr auto ComercioExterior20 = &ModuleFlags::FlagComercioExterior20;
constexpr auto CartaPorte31 = &ModuleFlags::FlagCartaPorte31;

// "{cfdi}" stands for the version's CFDI namespace and "{pagos}" for its payments prefix (pago10 under
// 3.3, pago20 under 4.0); each version's series is resolved once.
// Steps 5 to 10 prefix every element with "cfdi:": 6 and 7 mark the end tags, 8 the start tags
// behind another tag (and the root once, repaired by 10), 9 removes the blanks 7 and 8 put in.
const Step kSeries[] = {
    /* 1 */ {All, Operand::DeclarationBreak, nullptr, ""},
    /* 2 */ {Operation::ToSingleByte, L, nullptr, nullptr},
    /* 3 */ {Operation::First, Operand::AddendaPiece, nullptr, "<Addenda>"},
    /* 4 */ {Operation::First, L, "<Addenda></Addenda>", "      "},
    /* 5 */ {Operation::First, L, "<Comprobante", "<cfdi:Comprobante"},
    /* 6 */ {All, L, "</", "< /cfdi:"},
    /* 7 */ {All, L, "< /", " </"},
    /* 8 */ {All, L, "><", "> <cfdi:"},
    /* 9 */ {All, L, "> <", "><"},
    // Step 8 prefixes only start tags that directly follow another tag; the element that followed
    // the addenda stands behind the six blanks of step 4 and would keep no prefix (and, with
    // content, end as "</cfdi:...>": text that no longer parses).
    /* 9a */ {Operation::PrefixAfterGap, L, "      <", "cfdi:"},
    /* 10 */ {Tag, L, "cfdi:cfdi:", "cfdi:"},
    /* 11 */ {All, L, "xmlns=\"{cfdi}\"", "", Pagos},
    /* 12 */ {Tag, L, "cfdi:Pagos", "{pagos}:Pagos", Pagos},
    /* 13 */ {Tag, L, "cfdi:Pago", "{pagos}:Pago", Pagos},
    /* 14 */ {Tag, L, "cfdi:DoctoRelacionado", "{pagos}:DoctoRelacionado", Pagos},
    /* 15 */ {Tag, L, "cfdi:instEducativas", "iedu:instEducativas"},
    /* 16 */ {Tag, L, "cfdi:Nomina", "nomina:Nomina", Nomina12},
    /* 17 */ {Tag, L, "cfdi:Percepciones", "nomina:Percepciones"},
    /* 18 */ {Tag, L, "cfdi:Percepcion", "nomina:Percepcion"},
    /* 19 */ {Tag, L, "cfdi:Deducciones", "nomina:Deducciones"},
    /* 20 */ {Tag, L, "cfdi:Deduccion", "nomina:Deduccion"},
    /* 21 */ {Tag, L, "cfdi:Incapacidades", "nomina:Incapacidades"},
    /* 22 */ {Tag, L, "cfdi:Incapacidad", "nomina:Incapacidad"},
    /* 23 */ {Tag, L, "cfdi:HorasExtras", "nomina:HorasExtras"},
    /* 24 */ {Tag, L, "cfdi:HorasExtra", "nomina:HorasExtra"},
    /* 25 */ {Tag, L, "cfdi:OtrosPagos", "nomina12:OtrosPagos", Nomina12},
    /* 26 */ {Tag, L, "cfdi:OtroPago", "nomina12:OtroPago", Nomina12},
    /* 27 */ {Tag, L, "cfdi:EmisorN12", "nomina12:Emisor", Nomina12},
    /* 28 */ {Tag, L, "cfdi:ReceptorN12", "nomina12:Receptor", Nomina12},
    /* 29 */ {Tag, L, "cfdi:AccionesOTitulos", "nomina12:AccionesOTitulos", Nomina12},
    /* 30 */ {Tag, L, "cfdi:SeparacionIndemnizacion", "nomina12:SeparacionIndemnizacion", Nomina12},
    /* 31 */ {Tag, L, "cfdi:SubsidioAlEmpleo", "nomina12:SubsidioAlEmpleo", Nomina12},
    /* 32 */ {Tag, L, "cfdi:EntidadSNCF", "nomina12:EntidadSNCF", Nomina12},
    /* 33 */ {Tag, L, "cfdi:SubContratacion", "nomina12:SubContratacion", Nomina12},
    /* 34 */ {Tag, L, "cfdi:ImpuestosLocales", "implocal:ImpuestosLocales", ImpLocal},
    /* 35 */ {Tag, L, "cfdi:RetencionesLocales", "implocal:RetencionesLocales", ImpLocal},
    /* 36 */ {Tag, L, "cfdi:parcialesconstruccion", "servicioparcial:parcialesconstruccion", ServicioParcial},
    /* 37 */ {Tag, L, "cfdi:Inmueble", "servicioparcial:Inmueble", ServicioParcial},
    /* 38 */ {Tag, L, "nomina:", "nomina12:", Nomina12},
    /* 39 */ {Tag, L, "cfdi:Donatarias", "donat:Donatarias"},
    // Complement elements the numbered steps leave with "cfdi:", which no schema accepts there.
    // Local taxes and payroll have unique names; the payments' Impuestos, Retenciones, Retencion,
    // Traslados and Traslado share theirs with the document's own, so they are renamed only inside
    // the payments' Pagos.
    /* 39a */ {Tag, L, "cfdi:TrasladosLocales", "implocal:TrasladosLocales", ImpLocal},
    /* 39b */ {Tag, L, "cfdi:JubilacionPensionRetiro", "nomina12:JubilacionPensionRetiro", Nomina12},
    /* 39c */ {Tag, L, "cfdi:CompensacionSaldosAFavor", "nomina12:CompensacionSaldosAFavor", Nomina12},
    /* 39d */ {Operation::PrefixInside, L, "{pagos}:Pagos", "{pagos}:", Pagos},
    // Foreign trade's Emisor, Receptor and Domicilio share their names with the document's own:
    // renamed only inside the complement, whose own name is unique.
    /* 39e */ {Tag, L, "cfdi:ComercioExterior", "cce20:ComercioExterior", ComercioExterior20},
    /* 39f */ {Operation::PrefixInside, L, "cce20:ComercioExterior", "cce20:", ComercioExterior20},
    // Carta Porte's elements share names with each other and with other complements (Domicilio,
    // Mercancias, Contenedor): its whole block takes its prefix at once.
    {Tag, L, "cfdi:CartaPorte", "cartaporte31:CartaPorte", CartaPorte31},
    {Operation::PrefixInside, L, "cartaporte31:CartaPorte", "cartaporte31:", CartaPorte31},
    /* 40 */ {Operation::EntitiesToLatin1, L, nullptr, nullptr},
    // The schema wants our addenda as the root's last child, behind Impuestos and Complemento.
    /* 41-44, 47 */ {Operation::AddendaLast, L, nullptr, nullptr, Addenda},
    /* 45 */ {Tag, L, "Addenda", "Adenda", Addenda},
    /* 46 */ {Tag, L, "Adenda", "cfdi:Addenda", Addenda},
};
static_assert(std::size(kSeries) == 47 + 5 - 4 + 2 + 2);

struct ResolvedStep {
  const Step* step;
  std::string from;
  std::string to;
};

std::string resolve(const char* text, const CfdiVersion& version) {
  if (!text) return {};
  std::string out = text;
  replaceAllInPlace(out, "{cfdi}", version.cfdiNamespace);
  replaceAllInPlace(out, "{pagos}", version.pagosPrefix);
  return out;
}

std::vector<ResolvedStep> resolveSeries(const CfdiVersion& version) {
  std::vector<ResolvedStep> series;
  for (const Step& step : kSeries) series.push_back({&step, resolve(step.from, version), resolve(step.to, version)});
  return series;
}

// One resolved series per row of the table of versions, in its order.
const std::vector<ResolvedStep>& seriesFor(const CfdiVersion& version) {
  static const std::vector<std::vector<ResolvedStep>> resolved = [] {
    std::vector<std::vector<ResolvedStep>> all;
    for (const CfdiVersion& row : kCfdiVersions) all.push_back(resolveSeries(row));
    return all;
  }();
  return resolved[static_cast<size_t>(&version - kCfdiVersions)];
}

std::string addendaPieceOf(const std::string& text) {
  const size_t end = text.find("</Addenda>");
  if (end == std::string::npos) return {};
  const size_t start = text.find("<Addenda>");
  if (start == std::string::npos || start > end) return {};
  return text.substr(start, end - start);
}

// Inside each <`element` ...>...</`element`>, "<cfdi:" and "</cfdi:" take `prefix` instead.
// Attribute values hold no "<", so only tags change.
std::string prefixInside(const std::string& text, const std::string& element, const std::string& prefix) {
  const std::string open = "<" + element;
  const std::string close = "</" + element + ">";
  if (text.find(open) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t pos = 0;
  for (size_t start; (start = text.find(open, pos)) != std::string::npos;) {
    const size_t end = text.find(close, start);
    if (end == std::string::npos) break;
    out.append(text, pos, start - pos);
    std::string block = text.substr(start, end - start);
    replaceAllInPlace(block, "<cfdi:", "<" + prefix);
    replaceAllInPlace(block, "</cfdi:", "</" + prefix);
    out += block;
    pos = end;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// Inserts `prefix` into the first start tag that directly follows `gap` (a gap ending in "<").
void prefixAfterGap(std::string& text, const std::string& gap, const std::string& prefix) {
  const size_t at = text.find(gap);
  const size_t name = at == std::string::npos ? at : at + gap.size();
  if (name == std::string::npos || name >= text.size() || text[name] == '/') return;
  text.insert(name, prefix);
}

bool startsElementName(const std::string& text, size_t pos) {
  return (pos >= 1 && text[pos - 1] == '<') || (pos >= 2 && text[pos - 1] == '/' && text[pos - 2] == '<');
}

// Replaces `from` by `to` where it starts a start or end tag's name, and repeats while a pass
// changed something (as ReemplazaTodo does). "<" is always escaped in values and text, so a match
// right behind "<" or "</" is markup.
void renameTag(std::string& text, const std::string& from, const std::string& to, std::string& scratch) {
  for (bool changed = true; changed;) {
    changed = false;
    size_t pos = text.find(from);
    if (pos == std::string::npos) return;
    scratch.clear();
    size_t copied = 0;
    for (; pos != std::string::npos; pos = text.find(from, pos)) {
      if (!startsElementName(text, pos)) {
        ++pos;
        continue;
      }
      scratch.append(text, copied, pos - copied);
      scratch += to;
      pos = copied = pos + from.size();
      changed = true;
    }
    if (!changed) return;
    scratch.append(text, copied, std::string::npos);
    text.swap(scratch);
    if (to.find(from) != std::string::npos) return;  // one pass: another would never end
  }
}

// The addenda piece A (from "<Addenda>", its end tag left behind in step 3) goes behind the root's
// last child, in front of the blanks that step 4 may have left there (where they always stood).
void addendaLast(std::string& text, const std::string& addendaPiece) {
  size_t at = text.rfind("</cfdi:Comprobante>");
  if (at == std::string::npos) return;
  while (at > 0 && text[at - 1] == ' ') --at;
  text.insert(at, addendaPiece + "</Addenda>");
}

// The serialised text holds only characters that came from Windows-1252 layout fields, ASCII
// names and the names' own accented letters, so every one has its single byte. For the 16 letters
// and signs of UTF8ALatin1 the bytes are the ones that function gives; the others (ç, °, € ...)
// keep their identity instead of staying as UTF-8 pairs that the reload would encode twice.
std::string toSingleByte(const std::string& text) {
  size_t badOffset = std::string::npos;
  std::string out = utf8ToCp1252(text, &badOffset);
  if (badOffset != std::string::npos)
    raise(kind::Exception,
          format("El XML contiene en la posición %zu un carácter que Windows-1252 no representa", badOffset));
  return out;
}

}  // namespace

void applyReplacementSeries(std::string& text, const ModuleFlags& flags) {
  std::string addendaPiece;
  std::string scratch;  // storage the growing steps build into, kept from step to step
  for (const ResolvedStep& resolved : seriesFor(cfdiVersion(flags))) {
    const Step& step = *resolved.step;
    if (step.flag && !(flags.*step.flag)) continue;
    switch (step.operation) {
      case Operation::ToSingleByte:
        text = toSingleByte(text);
        continue;
      case Operation::EntitiesToLatin1:
        entitiesToLatin1InPlace(text);
        continue;
      case Operation::PrefixInside:
        text = prefixInside(text, resolved.from, resolved.to);
        continue;
      case Operation::PrefixAfterGap:
        prefixAfterGap(text, resolved.from, resolved.to);
        continue;
      case Operation::RenameTag:
        renameTag(text, resolved.from, resolved.to, scratch);
        continue;
      case Operation::AddendaLast:
        addendaLast(text, addendaPiece);
        continue;
      case Operation::All:
      case Operation::First:
        break;
    }
    std::string from;
    switch (step.fromKind) {
      case Operand::DeclarationBreak:
        from = text.size() >= 40 ? text.substr(38, 2) : std::string();
        break;
      case Operand::AddendaPiece:
        from = addendaPiece = addendaPieceOf(text);
        break;
      default:
        from = resolved.from;
        break;
    }
    if (step.operation == Operation::All) {
      replaceAllInPlace(text, from, resolved.to, &scratch);
    } else {
      replaceFirstInPlace(text, from, resolved.to);
    }
  }
}

}  // namespace fe::generator
