// Records 0, 100, 110, 120 and 130: the header line, the document's own attributes, related
// documents, issuer and receiver.
#include "generator/cfdi_version.h"
#include "generator/local_date_time.h"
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
  // The dispatcher has read the version from segment 1 already; the root's default namespace
  // follows it (the prefix declarations come from the same table at the end of the run).
  const CfdiVersion& version = cfdiVersion(r.flags);
  if (r.flags.FlagCfdi40) root->SetAttribute("xmlns", version.cfdiNamespace);
  root->Set_Version(version.version);
  static constexpr Field<TXMLComprobante> kBeforeFecha[] = {
      {1, &TXMLComprobante::Set_Version},
      {2, &TXMLComprobante::Set_Serie},
      {3, &TXMLComprobante::Set_Folio},
  };
  // Exportacion (4.0) is the one trailing segment; it stands behind the 3.3 attributes.
  static constexpr Field<TXMLComprobante> kAfterFecha[] = {
      {5, &TXMLComprobante::Set_FormaPago},     {6, &TXMLComprobante::Set_CondicionesDePago},
      {8, &TXMLComprobante::Set_SubTotal},      {9, &TXMLComprobante::Set_Descuento},
      {10, &TXMLComprobante::Set_Moneda},       {11, &TXMLComprobante::Set_TipoCambio},
      {12, &TXMLComprobante::Set_Total},        {13, &TXMLComprobante::Set_TipoDeComprobante},
      {14, &TXMLComprobante::Set_MetodoPago},   {15, &TXMLComprobante::Set_LugarExpedicion},
      {16, &TXMLComprobante::Set_Confirmacion}, {17, &TXMLComprobante::Set_Exportacion},
  };
  writeIfNotEmpty(r, *root, kBeforeFecha);
  const std::string& fecha = r.seg(4);
  root->Set_Fecha(formatLocalDateTime(fecha.empty() ? currentLocalDateTime() : TextoAFechaHora(fecha)));
  writeIfNotEmpty(r, *root, kAfterFecha);
  // Reading back creates what is absent (empty), so these three are always present.
  root->Get_SubTotal();
  root->Get_Total();
  root->Get_TipoDeComprobante();
}

void handleInformacionGlobal(const RecordContext& r) {
  static constexpr Field<cfdi::TXMLComprobante_InformacionGlobal> kFields[] = {
      {1, &cfdi::TXMLComprobante_InformacionGlobal::Set_Periodicidad},
      {2, &cfdi::TXMLComprobante_InformacionGlobal::Set_Meses},
      {3, &cfdi::TXMLComprobante_InformacionGlobal::Set_Ano},
  };
  writePerField(
      r, [&] { return r.comprobante->Get_InformacionGlobal(); }, kFields);
}

// 4.0 allows one CfdiRelacionados group per TipoRelacion: the UUID joins the group of its type,
// which is appended behind the others the first time the type appears.
void handleCfdiRelacionadosGrupo(const RecordContext& r) {
  auto groups = r.comprobante->Get_CfdiRelacionadosList();
  std::shared_ptr<cfdi::TXMLComprobante_CfdiRelacionados> group;
  for (long i = 0; i < groups->Count() && !group; ++i)
    if (groups->Get_Item(i)->Get_TipoRelacion() == r.seg(1)) group = groups->Get_Item(i);
  if (!group) {
    group = groups->Add();
    if (!r.seg(1).empty()) group->Set_TipoRelacion(r.seg(1));
  }
  auto relacionado = group->Add();
  if (!r.seg(2).empty()) relacionado->Set_UUID(r.seg(2));
}

// 3.3 has one CfdiRelacionados with one TipoRelacion: each record adds its UUID and, when given,
// sets the type of the whole group. In 4.0 that would re-label UUIDs a 111 already placed under
// another type (an invoice credited would read as substituted), so there 110 groups like 111.
void handleCfdiRelacionado(const RecordContext& r) {
  if (r.flags.FlagCfdi40) {
    handleCfdiRelacionadosGrupo(r);
    return;
  }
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
      {4, &TXMLComprobante_Emisor::Set_FacAtrAdquirente},
  };
  writePerField(
      r, [&] { return r.comprobante->Get_Emisor(); }, kFields);
}

void handleReceptor(const RecordContext& r) {
  static constexpr Field<TXMLComprobante_Receptor> kFields[] = {
      {1, &TXMLComprobante_Receptor::Set_Rfc},
      {2, &TXMLComprobante_Receptor::Set_Nombre},
      {6, &TXMLComprobante_Receptor::Set_DomicilioFiscalReceptor},  // 4.0, in schema order
      {3, &TXMLComprobante_Receptor::Set_ResidenciaFiscal},
      {4, &TXMLComprobante_Receptor::Set_NumRegIdTrib},
      {7, &TXMLComprobante_Receptor::Set_RegimenFiscalReceptor},  // 4.0
      {5, &TXMLComprobante_Receptor::Set_UsoCFDI},
  };
  writePerField(
      r, [&] { return r.comprobante->Get_Receptor(); }, kFields);
  // Reading back creates a required attribute empty when the host left it out, for the stamping
  // service to name: Rfc always, Nombre in 4.0. In 3.3 Nombre is optional and left out.
  auto receptor = r.comprobante->Get_Receptor();
  if (r.flags.FlagCfdi40) receptor->Get_Nombre();
  receptor->Get_Rfc();
}

}  // namespace fe::generator
