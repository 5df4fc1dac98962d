// Record 9999: one NSCuerpo of our own addenda (Addenda > Nimbosys > NSCuerpo) per record.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

#include <iterator>

namespace fe::generator {
namespace {

using Setter = void (cfdi::TXMLNSCuerpo::*)(std::string_view);

constexpr Setter kAttributes[] = {
#include "generator/nscuerpo_attributes.inc"
};
static_assert(std::size(kAttributes) == 200);

// Which segments fill which attribute. The layout keeps a few segments that the addenda does not
// store (114, 182, 183, 185 to 187), and four attributes (181, 183, 184, 185) have no segment.
struct SegmentRun {
  size_t firstSegment;
  size_t lastSegment;
  size_t firstAttribute;  // attribute number of firstSegment
};
constexpr SegmentRun kSegmentRuns[] = {
    {1, 113, 1},      // Emisor_Numero .. Documento_Descuento_Pronto_Pago
    {115, 181, 114},  // Documento_Plazo_Pronto_Pago .. Detalle_Importe_Descuento
    {184, 184, 182},  // Detalle_Importe_Sin_Descuento
    {188, 202, 186},  // Detalle_Texto_1 .. Detalle_Fecha_5
};

}  // namespace

void handleAddenda(const RecordContext& r) {
  r.flags.FlagAddenda = true;
  auto cuerpo = r.comprobante->Get_Addenda()->Get_Nimbosys()->Add();
  for (const auto& run : kSegmentRuns) {
    for (size_t segment = run.firstSegment; segment <= run.lastSegment; ++segment) {
      const std::string& value = r.seg(segment);
      if (value.empty()) continue;
      const size_t attribute = run.firstAttribute + (segment - run.firstSegment);
      (cuerpo.get()->*kAttributes[attribute - 1])(value);
    }
  }
}

}  // namespace fe::generator
