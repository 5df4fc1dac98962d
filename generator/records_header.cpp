// Records 0, 100, 110, 120 and 130: the header line, the document's own attributes, related
// documents, issuer and receiver.
#include "generator/fecha_hora.h"
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using cfdi::TXMLComprobante;
using cfdi::TXMLComprobante_Emisor;
using cfdi::TXMLComprobante_Receptor;

void handleHeaderLine(const RecordContext&) {
  // The header line only has to have the right segment count; nothing of it enters the document.
}

// Record 100, segments 6 and 7: the document's attribute order puts NoCertificado, Certificado and
// CondicionesDePago between FormaPago (5) and SubTotal (8), and no record writes the certificate.
// Segment 6 carries CondicionesDePago and is written when it is not empty, like every other field;
// segment 7 (the certificate-number slot) is accepted and written nowhere. Layouts that put the
// payment conditions in segment 6 and something in segment 7 keep the output they always had.
void handleComprobante(const RecordContext& r) {
  const auto& root = r.comprobante;
  root->Set_Version("3.3");
  static constexpr Field<TXMLComprobante> kBeforeFecha[] = {
      {1, &TXMLComprobante::Set_Version},
      {2, &TXMLComprobante::Set_Serie},
      {3, &TXMLComprobante::Set_Folio},
  };
  static constexpr Field<TXMLComprobante> kAfterFecha[] = {
      {5, &TXMLComprobante::Set_FormaPago},
      {6, &TXMLComprobante::Set_CondicionesDePago},
      {8, &TXMLComprobante::Set_SubTotal},
      {9, &TXMLComprobante::Set_Descuento},
      {10, &TXMLComprobante::Set_Moneda},
      {11, &TXMLComprobante::Set_TipoCambio},
      {12, &TXMLComprobante::Set_Total},
      {13, &TXMLComprobante::Set_TipoDeComprobante},
      {14, &TXMLComprobante::Set_MetodoPago},
      {15, &TXMLComprobante::Set_LugarExpedicion},
      {16, &TXMLComprobante::Set_Confirmacion},
  };
  writeIfNotEmpty(r, *root, kBeforeFecha);
  const std::string& fecha = r.seg(4);
  root->Set_Fecha(formatFechaHora(fecha.empty() ? currentLocalFechaHora() : TextoAFechaHora(fecha)));
  writeIfNotEmpty(r, *root, kAfterFecha);
  // Reading back creates what is absent (empty), so these three are always present.
  root->Get_SubTotal();
  root->Get_Total();
  root->Get_TipoDeComprobante();
}

void handleCfdiRelacionado(const RecordContext& r) {
  auto relacionados = r.comprobante->Get_CfdiRelacionados();
  auto relacionado = relacionados->Add();
  if (!r.seg(1).empty()) relacionados->Set_TipoRelacion(r.seg(1));
  if (!r.seg(2).empty()) relacionado->Set_UUID(r.seg(2));
}

void handleEmisor(const RecordContext& r) {
  static constexpr Field<TXMLComprobante_Emisor> kFields[] = {
      {1, &TXMLComprobante_Emisor::Set_Rfc},
      {2, &TXMLComprobante_Emisor::Set_Nombre},
      {3, &TXMLComprobante_Emisor::Set_RegimenFiscal},
  };
  writePerField(r, [&] { return r.comprobante->Get_Emisor(); }, kFields);
}

void handleReceptor(const RecordContext& r) {
  static constexpr Field<TXMLComprobante_Receptor> kFields[] = {
      {1, &TXMLComprobante_Receptor::Set_Rfc},
      {2, &TXMLComprobante_Receptor::Set_Nombre},
      {3, &TXMLComprobante_Receptor::Set_ResidenciaFiscal},
      {4, &TXMLComprobante_Receptor::Set_NumRegIdTrib},
      {5, &TXMLComprobante_Receptor::Set_UsoCFDI},
  };
  writePerField(r, [&] { return r.comprobante->Get_Receptor(); }, kFields);
  // Reading Rfc back creates it empty when the host left it out: it is required, and the stamping
  // service names the missing value. Nombre is optional and left out when empty.
  r.comprobante->Get_Receptor()->Get_Rfc();
}

}  // namespace fe::generator
