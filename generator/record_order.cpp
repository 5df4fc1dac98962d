#include "generator/record_order.h"

#include "common/error.h"
#include "generator/generator_module.h"

#include <algorithm>
#include <iterator>

namespace fe::generator {
namespace {

constexpr bool kRepeats = true;
constexpr bool kOnce = false;

// CartaPorte31.xsd. Wrappers without attributes of their own (Ubicaciones, RegimenesAduaneros,
// Remolques, RemolquesCCP, FiguraTransporte) have no record: their first item creates them.
constexpr OrderedRecord kCartaPorte31[] = {
    {3600, 0, kOnce},        // CartaPorte
    {3601, 3600, kRepeats},  // RegimenesAduaneros/RegimenAduaneroCCP
    {3602, 3600, kRepeats},  // Ubicaciones/Ubicacion
    {3603, 3602, kOnce},     //   Domicilio
    {3610, 3600, kOnce},     // Mercancias
    {3611, 3610, kRepeats},  //   Mercancia
    {3612, 3611, kRepeats},  //     DocumentacionAduanera
    {3613, 3611, kRepeats},  //     GuiasIdentificacion
    {3614, 3611, kRepeats},  //     CantidadTransporta
    {3615, 3611, kOnce},     //     DetalleMercancia
    {3620, 3610, kOnce},     //   Autotransporte
    {3621, 3620, kOnce},     //     IdentificacionVehicular
    {3622, 3620, kOnce},     //     Seguros
    {3623, 3620, kRepeats},  //     Remolques/Remolque
    {3630, 3610, kOnce},     //   TransporteMaritimo
    {3631, 3630, kRepeats},  //     Contenedor
    {3632, 3631, kRepeats},  //       RemolquesCCP/RemolqueCCP
    {3640, 3610, kOnce},     //   TransporteAereo
    {3650, 3610, kOnce},     //   TransporteFerroviario
    {3651, 3650, kRepeats},  //     DerechosDePaso
    {3652, 3650, kRepeats},  //     Carro
    {3653, 3652, kRepeats},  //       Contenedor
    {3660, 3600, kRepeats},  // FiguraTransporte/TiposFigura
    {3661, 3660, kRepeats},  //   PartesTransporte
    {3662, 3660, kOnce},     //   Domicilio
};

// The ordered complements; their codes do not overlap.
constexpr std::span<const OrderedRecord> kComplements[] = {kCartaPorte31};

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

}  // namespace

std::span<const OrderedRecord> cartaPorteOrder() { return kCartaPorte31; }

void RecordOrder::reset() {
  last_.clear();
  seen_.clear();
}

void RecordOrder::admit(int lineIndex, int code, const std::string& codeText) {
  size_t complement = 0;
  const OrderedRecord* record = nullptr;
  for (; complement < std::size(kComplements) && !record; ++complement) record = findIn(kComplements[complement], code);
  if (!record) return;
  const std::span<const OrderedRecord> tree = kComplements[--complement];
  last_.resize(std::size(kComplements));
  const auto seen = [&](int c) { return std::find(seen_.begin(), seen_.end(), c) != seen_.end(); };
  if (record->parent != 0 && !seen(record->parent))
    raise(kind::Exception, format(kMsgOpenerMissing, lineIndex, codeText.c_str(), record->parent));
  // Walk up from the last record through the elements still open (the complement's own always
  // is). `below` is the open element directly under the record's parent: the new element must
  // come behind it.
  const OrderedRecord* below = nullptr;
  for (const OrderedRecord* open = findIn(tree, last_[complement]); open; open = findIn(tree, open->parent)) {
    if (open->code == code) {
      if (!record->repeats) raise(kind::Exception, format(kMsgRecordRepeated, lineIndex, codeText.c_str()));
      below = nullptr;
      break;
    }
    if (open->code == record->parent) {
      if (below && below->code > code)
        raise(kind::Exception, format(kMsgRecordOutOfOrder, lineIndex, codeText.c_str(), last_[complement]));
      below = nullptr;
      break;
    }
    below = open;
  }
  if (below) raise(kind::Exception, format(kMsgRecordOutOfOrder, lineIndex, codeText.c_str(), last_[complement]));
  last_[complement] = code;
  if (!seen(code)) seen_.push_back(code);
}

}  // namespace fe::generator
