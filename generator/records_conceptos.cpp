// Records 1000 to 1901: line items and what hangs from the last one.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using Concepto = cfdi::TXMLComprobante_Conceptos_Concepto;
using CuentaPredial = cfdi::TXMLComprobante_Conceptos_Concepto_CuentaPredial;
using Parte = cfdi::TXMLComprobante_Conceptos_Concepto_Parte;
using Traslado = cfdi::TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado;
using Retencion = cfdi::TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion;
using InstEducativas = cfdi::TXMLComprobante_Conceptos_Concepto_ComplementoConcepto_instEducativas;

namespace {

// Both tax kinds of an item carry the same five attributes in the same segments.
template <class Tax>
constexpr Field<Tax> kItemTaxFields[] = {
    {1, &Tax::Set_Base},       {2, &Tax::Set_Impuesto}, {3, &Tax::Set_TipoFactor},
    {4, &Tax::Set_TasaOCuota}, {5, &Tax::Set_Importe},
};

}  // namespace

void handleConcepto(const RecordContext& r) {
  static constexpr Field<Concepto> kFields[] = {
      {1, &Concepto::Set_ClaveProdServ}, {2, &Concepto::Set_NoIdentificacion}, {3, &Concepto::Set_Cantidad},
      {4, &Concepto::Set_ClaveUnidad},   {5, &Concepto::Set_Unidad},           {6, &Concepto::Set_Descripcion},
      {7, &Concepto::Set_ValorUnitario}, {8, &Concepto::Set_Importe},          {9, &Concepto::Set_Descuento},
      {10, &Concepto::Set_ObjetoImp},  // 4.0
  };
  writeIfNotEmpty(r, *r.comprobante->Get_Conceptos()->Add(), kFields);
}

void handleConceptoTraslado(const RecordContext& r) {
  auto traslado = r.targetAs<Concepto>()->Get_Impuestos()->Get_Traslados()->Add();
  writeIfNotEmpty(r, *traslado, kItemTaxFields<Traslado>);
}

void handleConceptoRetencion(const RecordContext& r) {
  auto retencion = r.targetAs<Concepto>()->Get_Impuestos()->Get_Retenciones()->Add();
  writeIfNotEmpty(r, *retencion, kItemTaxFields<Retencion>);
}

void handleConceptoInformacionAduanera(const RecordContext& r) {
  // Segments 2 to 5 carry nothing the document keeps.
  auto informacion = r.targetAs<Concepto>()->Get_InformacionAduanera()->Add();
  if (!r.seg(1).empty()) informacion->Set_NumeroPedimento(r.seg(1));
}

// 3.3 allows one CuentaPredial per concept: a second record rewrites it. 4.0 allows any number, so
// there each record adds one, right behind the concept's last (the schema wants them together).
void handleConceptoCuentaPredial(const RecordContext& r) {
  if (r.seg(1).empty()) return;
  auto concepto = r.targetAs<Concepto>();
  const pugi::xml_node node = concepto->DOMNode();
  size_t behindLast = 0;
  size_t index = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling(), ++index)
    if (std::string_view(child.name()) == "CuentaPredial") behindLast = index + 1;
  if (!r.flags.FlagCfdi40 || behindLast == 0) {
    concepto->Get_CuentaPredial()->Set_Numero(r.seg(1));
    return;
  }
  auto& document = concepto->Doc();
  cfdi::WrapNode<CuentaPredial>(document, document.InsertElement(node, behindLast, "CuentaPredial"))
      ->Set_Numero(r.seg(1));
}

void handleConceptoACuentaTerceros(const RecordContext& r) {
  using Terceros = cfdi::TXMLComprobante_Conceptos_Concepto_ACuentaTerceros;
  static constexpr Field<Terceros> kFields[] = {
      {1, &Terceros::Set_RfcACuentaTerceros},
      {2, &Terceros::Set_NombreACuentaTerceros},
      {3, &Terceros::Set_RegimenFiscalACuentaTerceros},
      {4, &Terceros::Set_DomicilioFiscalACuentaTerceros},
  };
  writeIfNotEmpty(r, *r.targetAs<Concepto>()->Get_ACuentaTerceros(), kFields);
}

void handleConceptoInstEducativas(const RecordContext& r) {
  r.flags.FlagIedu = true;
  static constexpr Field<InstEducativas> kFields[] = {
      {1, &InstEducativas::Set_version}, {2, &InstEducativas::Set_nombreAlumno},
      {3, &InstEducativas::Set_CURP},    {4, &InstEducativas::Set_nivelEducativo},
      {5, &InstEducativas::Set_autRVOE}, {6, &InstEducativas::Set_rfcPago, true},
  };
  writeAlways(r, *r.targetAs<Concepto>()->Get_ComplementoConcepto()->Get_instEducativas()->Add(), kFields);
}

void handleConceptoParte(const RecordContext& r) {
  static constexpr Field<Parte> kFields[] = {
      {1, &Parte::Set_ClaveProdServ}, {2, &Parte::Set_NoIdentificacion, true},
      {3, &Parte::Set_Cantidad},      {4, &Parte::Set_Unidad, true},
      {5, &Parte::Set_Descripcion},   {6, &Parte::Set_ValorUnitario, true},
      {7, &Parte::Set_Importe, true},
  };
  writeAlways(r, *r.targetAs<Concepto>()->Get_Parte()->Add(), kFields);
}

void handleParteInformacionAduanera(const RecordContext& r) {
  r.targetAs<Parte>()->Add()->Set_NumeroPedimento(r.seg(1));
}

}  // namespace fe::generator
