#include "generator/record_order.h"

#include "common/error.h"
#include "generator/generator_module.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace fe::generator {
namespace {

constexpr bool kRepeats = true;
constexpr bool kOnce = false;

// CartaPorte31.xsd. Wrappers without attributes of their own (Ubicaciones, RegimenesAduaneros,
// Remolques, RemolquesCCP, FiguraTransporte) have no record: their first item creates them.
constexpr OrderedRecord kCartaPorte31[] = {
    {3600, 0, kOnce, "CartaPorte"},
    {3601, 3600, kRepeats, "RegimenesAduaneros/RegimenAduaneroCCP"},
    {3602, 3600, kRepeats, "Ubicaciones/Ubicacion"},
    {3603, 3602, kOnce, "Domicilio"},
    {3610, 3600, kOnce, "Mercancias"},
    {3611, 3610, kRepeats, "Mercancia"},
    {3612, 3611, kRepeats, "DocumentacionAduanera"},
    {3613, 3611, kRepeats, "GuiasIdentificacion"},
    {3614, 3611, kRepeats, "CantidadTransporta"},
    {3615, 3611, kOnce, "DetalleMercancia"},
    {3620, 3610, kOnce, "Autotransporte"},
    {3621, 3620, kOnce, "IdentificacionVehicular"},
    {3622, 3620, kOnce, "Seguros"},
    {3623, 3620, kRepeats, "Remolques/Remolque"},
    {3630, 3610, kOnce, "TransporteMaritimo"},
    {3631, 3630, kRepeats, "Contenedor"},
    {3632, 3631, kRepeats, "RemolquesCCP/RemolqueCCP"},
    {3640, 3610, kOnce, "TransporteAereo"},
    {3650, 3610, kOnce, "TransporteFerroviario"},
    {3651, 3650, kRepeats, "DerechosDePaso"},
    {3652, 3650, kRepeats, "Carro"},
    {3653, 3652, kRepeats, "Contenedor"},
    {3660, 3600, kRepeats, "FiguraTransporte/TiposFigura"},
    {3661, 3660, kRepeats, "PartesTransporte"},
    {3662, 3660, kOnce, "Domicilio"},
};

// ComercioExterior20.xsd. The issuer's and the receiver's own records only carry an optional
// attribute, so their address alone makes them.
constexpr bool kMakesParent = true;
constexpr OrderedRecord kComercioExterior20[] = {
    {3701, 0, kOnce, "ComercioExterior"},
    {3702, 3701, kOnce, "Emisor"},
    {3703, 3702, kOnce, "Domicilio", kMakesParent},
    {3704, 3701, kRepeats, "Propietario"},
    {3705, 3701, kOnce, "Receptor"},
    {3706, 3705, kOnce, "Domicilio", kMakesParent},
    {3707, 3701, kRepeats, "Destinatario"},
    {3708, 3707, kRepeats, "Domicilio"},
    {3709, 3701, kRepeats, "Mercancias/Mercancia"},
    {3710, 3709, kRepeats, "DescripcionesEspecificas"},
};

// The ordered complements; their codes do not overlap.
constexpr std::span<const OrderedRecord> kComplements[] = {kCartaPorte31, kComercioExterior20};

constexpr const OrderedRecord* findIn(std::span<const OrderedRecord> tree, int code) {
  for (const OrderedRecord& record : tree)
    if (record.code == code) return &record;
  return nullptr;
}

// The rule "a later code stands later in the document" holds when the codes run in document order:
// each record's parent is the one before it or an ancestor of that one.
constexpr bool inDocumentOrder(std::span<const OrderedRecord> tree) {
  for (size_t i = 1; i < tree.size(); ++i) {
    if (tree[i].code <= tree[i - 1].code) return false;
    const OrderedRecord* open = &tree[i - 1];
    while (open && open->code != tree[i].parent) open = findIn(tree, open->parent);
    if (!open) return false;
  }
  return !tree.empty() && tree[0].parent == 0;
}
static_assert(inDocumentOrder(kCartaPorte31));
static_assert(inDocumentOrder(kComercioExterior20));

// The element a record's path starts with: the one that stands among its parent's children.
std::string outermost(const OrderedRecord& record) {
  const std::string_view path = record.element;
  return std::string(path.substr(0, path.find('/')));
}

std::string innermost(const OrderedRecord& record) {
  const std::string_view path = record.element;
  return std::string(path.substr(path.rfind('/') + 1));
}

// The element that directly encloses the record's: its path's wrapper, else the parent's element
// (the complement's own stands in the CFDI's Complemento).
std::string enclosing(std::span<const OrderedRecord> tree, const OrderedRecord& record) {
  const std::string_view path = record.element;
  if (const size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    const std::string_view wrapper = path.substr(0, slash);
    return std::string(wrapper.substr(wrapper.rfind('/') + 1));
  }
  const OrderedRecord* parent = findIn(tree, record.parent);
  return parent ? innermost(*parent) : "Complemento";
}

}  // namespace

std::span<const OrderedRecord> cartaPorteOrder() { return kCartaPorte31; }
std::span<const OrderedRecord> comercioExteriorOrder() { return kComercioExterior20; }

void RecordOrder::reset() {
  last_.clear();
  seen_.clear();
}

void RecordOrder::admit(int lineIndex, int code, const std::string& codeText) {
  for (size_t complement = 0; complement < std::size(kComplements); ++complement)
    if (const OrderedRecord* record = findIn(kComplements[complement], code)) {
      last_.resize(std::size(kComplements));
      admit(lineIndex, *record, complement, codeText);
      return;
    }
}

void RecordOrder::admit(int lineIndex, const OrderedRecord& record, size_t complement, const std::string& codeText) {
  const std::span<const OrderedRecord> tree = kComplements[complement];
  const auto seen = [&](int c) { return std::find(seen_.begin(), seen_.end(), c) != seen_.end(); };
  if (record.parent != 0 && !seen(record.parent)) {
    if (!record.makesParent)
      raise(kind::Exception, format(kMsgOpenerMissing, lineIndex, codeText.c_str(), record.parent));
    admit(lineIndex, *findIn(tree, record.parent), complement, codeText);
  }
  const auto isAncestor = [&](int ancestor) {
    for (const OrderedRecord* up = findIn(tree, record.parent); up; up = findIn(tree, up->parent))
      if (up->code == ancestor) return true;
    return false;
  };
  // Walk up from the last record through the elements still open (the complement's own always
  // is), down to the first that encloses the new element. `below` is the open element directly
  // under that one: the new element must come behind it.
  const OrderedRecord* below = nullptr;
  for (const OrderedRecord* open = findIn(tree, last_[complement]); open; open = findIn(tree, open->parent)) {
    if (open->code == record.code) {
      if (!record.repeats)
        raise(kind::Exception, format(kMsgWrittenOnce, lineIndex, codeText.c_str(), innermost(record).c_str(),
                                      enclosing(tree, record).c_str()));
      below = nullptr;
      break;
    }
    if (isAncestor(open->code)) {
      // Below the parent itself a later sibling is out of order; below a further ancestor the
      // parent was closed by a later element, so any open element there is; a further ancestor
      // written again last holds no parent of its own yet.
      if (open->code != record.parent && !below)
        raise(kind::Exception, format(kMsgOpenerMissing, lineIndex, codeText.c_str(), record.parent));
      if (below && (open->code != record.parent || below->code > record.code)) {
        const OrderedRecord* branch = &record;  // the new element's side under `open`
        while (branch->parent != open->code) branch = findIn(tree, branch->parent);
        raise(kind::Exception, format(kMsgOutOfOrder, lineIndex, codeText.c_str(), outermost(*branch).c_str(),
                                      outermost(*below).c_str()));
      }
      below = nullptr;
      break;
    }
    below = open;
  }
  last_[complement] = record.code;
  if (!seen(record.code)) seen_.push_back(record.code);
}

}  // namespace fe::generator
