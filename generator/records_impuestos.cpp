// Records 2000 to 2011: the document's tax summary. Every listed attribute is written, an empty
// segment as an empty attribute, except the two optional totals.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using Impuestos = cfdi::TXMLComprobante_Impuestos;
using Retencion = cfdi::TXMLComprobante_Impuestos_Retenciones_Retencion;
using Traslado = cfdi::TXMLComprobante_Impuestos_Traslados_Traslado;

void handleImpuestosRetencion(const RecordContext& r) {
  static constexpr Field<Retencion> kFields[] = {{1, &Retencion::Set_Impuesto}, {2, &Retencion::Set_Importe}};
  writeAlways(r, *r.comprobante->Get_Impuestos()->Get_Retenciones()->Add(), kFields);
}

void handleTotalImpuestosRetenidos(const RecordContext& r) {
  static constexpr Field<Impuestos> kFields[] = {{1, &Impuestos::Set_TotalImpuestosRetenidos, true}};
  writeAlways(r, *r.comprobante->Get_Impuestos(), kFields);
}

// 4.0 adds Base (trailing segment 5, written first as the schema lists it) and lets an exempt
// transfer go without TasaOCuota and Importe.
void handleImpuestosTraslado(const RecordContext& r) {
  static constexpr Field<Traslado> kFields33[] = {
      {1, &Traslado::Set_Impuesto},
      {2, &Traslado::Set_TipoFactor},
      {3, &Traslado::Set_TasaOCuota},
      {4, &Traslado::Set_Importe},
  };
  static constexpr Field<Traslado> kFields40[] = {
      {5, &Traslado::Set_Base},          {1, &Traslado::Set_Impuesto},
      {2, &Traslado::Set_TipoFactor},    {3, &Traslado::Set_TasaOCuota, true},
      {4, &Traslado::Set_Importe, true},
  };
  auto traslado = r.comprobante->Get_Impuestos()->Get_Traslados()->Add();
  if (r.flags.FlagCfdi40) writeAlways(r, *traslado, kFields40);
  else writeAlways(r, *traslado, kFields33);
}

void handleTotalImpuestosTrasladados(const RecordContext& r) {
  static constexpr Field<Impuestos> kFields[] = {{1, &Impuestos::Set_TotalImpuestosTrasladados, true}};
  writeAlways(r, *r.comprobante->Get_Impuestos(), kFields);
}

}  // namespace fe::generator
