#include "generator/replacement_series.h"

#include "common/encoding.h"
#include "common/error.h"
#include "generator/text_helpers.h"

#include <string_view>

namespace fe::generator {
namespace {

enum class Operation {
  All,               // ReemplazaTodo
  First,             // ReemplazaPrimero
  ToSingleByte,      // UTF-8 to Windows-1252 of the whole text
  EntitiesToLatin1,  // EntidadesALatin1 of the whole text
  PrefixInside,      // inside every element `from`, the "cfdi:" tags take the prefix `to`
  PrefixAfterGap,    // the start tag right behind the gap `from` takes the prefix `to`
};

// Where a step's pattern or replacement comes from when it is not a fixed text.
enum class Operand {
  Literal,
  DeclarationBreak,  // the two characters behind the 38-character declaration (CR LF)
  AddendaPiece,      // A: from the first "<Addenda>" up to the first "</Addenda>", kept from step 3
  AddendaReturn,     // "</cfdi:Complementoids>" + A + "</Addenda>"
};

struct Step {
  Operation operation;
  Operand fromKind;
  const char* from;
  Operand toKind;
  const char* to;
  bool ModuleFlags::*flag = nullptr;  // the step runs only when this flag is set
  bool onlyWithoutComplemento = false;  // ... and only when the text has no "</cfdi:Complemento>"
};

constexpr Operand L = Operand::Literal;
constexpr Operation All = Operation::All;
constexpr auto Pagos = &ModuleFlags::FlagPagos;
constexpr auto Nomina12 = &ModuleFlags::FlagNomina12;
constexpr auto ImpLocal = &ModuleFlags::FlagImpLocal;
constexpr auto ServicioParcial = &ModuleFlags::FlagServicioParcial;
constexpr auto Addenda = &ModuleFlags::FlagAddenda;

// Steps 5 to 10 prefix every element with "cfdi:": 6 and 7 mark the end tags, 8 the start tags
// behind another tag (and the root once, repaired by 10), 9 removes the blanks 7 and 8 put in.
// Steps 41 and 42 make an empty Complemento behind Conceptos in two moves, because one replacement
// that contains its own pattern would never end; 47 removes it again.
const Step kSeries[] = {
    /* 1 */ {All, Operand::DeclarationBreak, nullptr, L, ""},
    /* 2 */ {Operation::ToSingleByte, L, nullptr, L, nullptr},
    /* 3 */ {Operation::First, Operand::AddendaPiece, nullptr, L, "<Addenda>"},
    /* 4 */ {Operation::First, L, "<Addenda></Addenda>", L, "      "},
    /* 5 */ {Operation::First, L, "<Comprobante", L, "<cfdi:Comprobante"},
    /* 6 */ {All, L, "</", L, "< /cfdi:"},
    /* 7 */ {All, L, "< /", L, " </"},
    /* 8 */ {All, L, "><", L, "> <cfdi:"},
    /* 9 */ {All, L, "> <", L, "><"},
    // Step 8 prefixes only start tags that directly follow another tag; the element that followed
    // the addenda stands behind the six blanks of step 4 and would keep no prefix (and, with
    // content, end as "</cfdi:...>": text that no longer parses).
    /* 9a */ {Operation::PrefixAfterGap, L, "      <", L, "cfdi:"},
    /* 10 */ {All, L, "cfdi:cfdi:", L, "cfdi:"},
    /* 11 */ {All, L, "xmlns=\"http://www.sat.gob.mx/cfd/3\"", L, "", Pagos},
    /* 12 */ {All, L, "cfdi:Pagos", L, "pago10:Pagos", Pagos},
    /* 13 */ {All, L, "cfdi:Pago", L, "pago10:Pago", Pagos},
    /* 14 */ {All, L, "cfdi:DoctoRelacionado", L, "pago10:DoctoRelacionado", Pagos},
    /* 15 */ {All, L, "cfdi:instEducativas", L, "iedu:instEducativas"},
    /* 16 */ {All, L, "cfdi:Nomina", L, "nomina:Nomina", Nomina12},
    /* 17 */ {All, L, "cfdi:Percepciones", L, "nomina:Percepciones"},
    /* 18 */ {All, L, "cfdi:Percepcion", L, "nomina:Percepcion"},
    /* 19 */ {All, L, "cfdi:Deducciones", L, "nomina:Deducciones"},
    /* 20 */ {All, L, "cfdi:Deduccion", L, "nomina:Deduccion"},
    /* 21 */ {All, L, "cfdi:Incapacidades", L, "nomina:Incapacidades"},
    /* 22 */ {All, L, "cfdi:Incapacidad", L, "nomina:Incapacidad"},
    /* 23 */ {All, L, "cfdi:HorasExtras", L, "nomina:HorasExtras"},
    /* 24 */ {All, L, "cfdi:HorasExtra", L, "nomina:HorasExtra"},
    /* 25 */ {All, L, "cfdi:OtrosPagos", L, "nomina12:OtrosPagos", Nomina12},
    /* 26 */ {All, L, "cfdi:OtroPago", L, "nomina12:OtroPago", Nomina12},
    /* 27 */ {All, L, "cfdi:EmisorN12", L, "nomina12:Emisor", Nomina12},
    /* 28 */ {All, L, "cfdi:ReceptorN12", L, "nomina12:Receptor", Nomina12},
    /* 29 */ {All, L, "cfdi:AccionesOTitulos", L, "nomina12:AccionesOTitulos", Nomina12},
    /* 30 */ {All, L, "cfdi:SeparacionIndemnizacion", L, "nomina12:SeparacionIndemnizacion", Nomina12},
    /* 31 */ {All, L, "cfdi:SubsidioAlEmpleo", L, "nomina12:SubsidioAlEmpleo", Nomina12},
    /* 32 */ {All, L, "cfdi:EntidadSNCF", L, "nomina12:EntidadSNCF", Nomina12},
    /* 33 */ {All, L, "cfdi:SubContratacion", L, "nomina12:SubContratacion", Nomina12},
    /* 34 */ {All, L, "cfdi:ImpuestosLocales", L, "implocal:ImpuestosLocales", ImpLocal},
    /* 35 */ {All, L, "cfdi:RetencionesLocales", L, "implocal:RetencionesLocales", ImpLocal},
    /* 36 */ {All, L, "cfdi:parcialesconstruccion", L, "servicioparcial:parcialesconstruccion", ServicioParcial},
    /* 37 */ {All, L, "cfdi:Inmueble", L, "servicioparcial:Inmueble", ServicioParcial},
    /* 38 */ {All, L, "nomina:", L, "nomina12:", Nomina12},
    /* 39 */ {All, L, "cfdi:Donatarias", L, "donat:Donatarias"},
    // Complement elements the numbered steps leave with "cfdi:", which no schema accepts there.
    // Local taxes and payroll have unique names; the payments' Impuestos, Retenciones, Retencion,
    // Traslados and Traslado share theirs with the document's own, so they are renamed only inside
    // pago10:Pagos.
    /* 39a */ {All, L, "cfdi:TrasladosLocales", L, "implocal:TrasladosLocales", ImpLocal},
    /* 39b */ {All, L, "cfdi:JubilacionPensionRetiro", L, "nomina12:JubilacionPensionRetiro", Nomina12},
    /* 39c */ {All, L, "cfdi:CompensacionSaldosAFavor", L, "nomina12:CompensacionSaldosAFavor", Nomina12},
    /* 39d */ {Operation::PrefixInside, L, "pago10:Pagos", L, "pago10:", Pagos},
    /* 40 */ {Operation::EntitiesToLatin1, L, nullptr, L, nullptr},
    /* 41 */ {All, L, "</cfdi:Conceptos>", L, "</cfdi:ConceptosIDS>", Addenda, true},
    /* 42 */ {All, L, "</cfdi:ConceptosIDS>", L, "</cfdi:Conceptos><cfdi:Complemento></cfdi:Complemento>", Addenda, true},
    /* 43 */ {All, L, "</cfdi:Complemento>", Operand::AddendaReturn, nullptr, Addenda},
    /* 44 */ {All, L, "</cfdi:Complementoids>", L, "</cfdi:Complemento>", Addenda},
    /* 45 */ {All, L, "Addenda", L, "Adenda", Addenda},
    /* 46 */ {All, L, "Adenda", L, "cfdi:Addenda", Addenda},
    /* 47 */ {All, L, "<cfdi:Complemento></cfdi:Complemento>", L, "", Addenda},
};
static_assert(std::size(kSeries) == 47 + 5);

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
    reemplazaTodoEnSitio(block, "<cfdi:", "<" + prefix);
    reemplazaTodoEnSitio(block, "</cfdi:", "</" + prefix);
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

// The serialised text holds only characters that came from Windows-1252 layout fields, ASCII
// names and the names' own accented letters, so every one has its single byte. For the 16 letters
// and signs of UTF8ALatin1 the bytes are the ones that function gives; the others (ç, °, € ...)
// keep their identity instead of staying as UTF-8 pairs that the reload would encode twice.
std::string toSingleByte(const std::string& text) {
  size_t badOffset = std::string::npos;
  std::string out = utf8ToCp1252(text, &badOffset);
  if (badOffset != std::string::npos)
    raise(kind::Exception, format("El XML contiene en la posicion %zu un caracter que Windows-1252 no representa", badOffset));
  return out;
}

}  // namespace

void applyReplacementSeries(std::string& text, const ModuleFlags& flags) {
  std::string addendaPiece;
  std::string scratch;  // storage the growing steps build into, kept from step to step
  for (const Step& step : kSeries) {
    if (step.flag && !(flags.*step.flag)) continue;
    if (step.onlyWithoutComplemento && text.find("</cfdi:Complemento>") != std::string::npos) continue;
    switch (step.operation) {
      case Operation::ToSingleByte:
        text = toSingleByte(text);
        continue;
      case Operation::EntitiesToLatin1:
        entidadesALatin1EnSitio(text);
        continue;
      case Operation::PrefixInside:
        text = prefixInside(text, step.from, step.to);
        continue;
      case Operation::PrefixAfterGap:
        prefixAfterGap(text, step.from, step.to);
        continue;
      case Operation::All:
      case Operation::First:
        break;
    }
    std::string from;
    switch (step.fromKind) {
      case Operand::DeclarationBreak: from = text.size() >= 40 ? text.substr(38, 2) : std::string(); break;
      case Operand::AddendaPiece: from = addendaPiece = addendaPieceOf(text); break;
      default: from = step.from; break;
    }
    const std::string to = step.toKind == Operand::AddendaReturn
                               ? "</cfdi:Complementoids>" + addendaPiece + "</Addenda>"
                               : std::string(step.to);
    if (step.operation == Operation::All) {
      reemplazaTodoEnSitio(text, from, to, &scratch);
    } else {
      reemplazaPrimeroEnSitio(text, from, to);
    }
  }
}

}  // namespace fe::generator
