// Records 3201 to 3503: donations, payments 1.0, partial construction services and local taxes
// under Complemento.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using Complemento = cfdi::TXMLComprobante_Complemento;
using Donatarias = cfdi::TXMLComprobante_Complemento_Donatarias;
using Pagos = cfdi::TXMLComprobante_Complemento_Pagos;
using Pago = cfdi::TXMLComprobante_Complemento_Pagos_Pago;
using DoctoRelacionado = cfdi::TXMLComprobante_Complemento_Pagos_Pago_DoctoRelacionado;
using PagoImpuestos = cfdi::TXMLComprobante_Complemento_Pagos_Pago_Impuestos;
using PagoRetencion = cfdi::TXMLComprobante_Complemento_Pagos_Pago_Impuestos_Retenciones_Retencion;
using PagoTraslado = cfdi::TXMLComprobante_Complemento_Pagos_Pago_Impuestos_Traslados_Traslado;
using ParcialesConstruccion = cfdi::TXMLComprobante_Complemento_parcialesconstruccion;
using Inmueble = cfdi::TXMLComprobante_Complemento_parcialesconstruccion_Inmueble;
using ImpuestosLocales = cfdi::TXMLComprobante_Complemento_ImpuestosLocales;
using RetencionesLocales = cfdi::TXMLComprobante_Complemento_ImpuestosLocales_RetencionesLocales;
using TrasladosLocales = cfdi::TXMLComprobante_Complemento_ImpuestosLocales_TrasladosLocales;

namespace {

std::shared_ptr<Complemento> complemento(const RecordContext& r) { return r.comprobante->Get_Complemento(); }

}  // namespace

void handleDonatarias(const RecordContext& r) {
  r.flags.FlagDonat = true;
  static constexpr Field<Donatarias> kFields[] = {
      {1, &Donatarias::Set_version},
      {2, &Donatarias::Set_noAutorizacion},
      {3, &Donatarias::Set_fechaAutorizacion},
      {4, &Donatarias::Set_leyenda},
  };
  writePerField(
      r, [&] { return complemento(r)->Get_Donatarias(); }, kFields);
}

void handlePagos(const RecordContext& r) {
  r.flags.FlagPagos = true;
  complemento(r)->Get_Pagos()->Add()->Set_Version(r.seg(1));
}

void handlePago(const RecordContext& r) {
  static constexpr Field<Pago> kFields[] = {
      {1, &Pago::Set_FechaPago},
      {2, &Pago::Set_FormaDePagoP},
      {3, &Pago::Set_MonedaP},
      {4, &Pago::Set_TipoCambioP},
      {5, &Pago::Set_Monto},
      {6, &Pago::Set_NumOperacion},
      {7, &Pago::Set_RfcEmisorCtaOrd},
      {8, &Pago::Set_NomBancoOrdExt},
      {9, &Pago::Set_CtaOrdenante},
      {10, &Pago::Set_RfcEmisorCtaBen},
      {11, &Pago::Set_CtaBeneficiario},
      {12, &Pago::Set_TipoCadPago},
      {13, &Pago::Set_CertPago},
      {14, &Pago::Set_CadPago},
      {15, &Pago::Set_SelloPago},
  };
  writeIfNotEmpty(r, *r.targetAs<Pagos>()->Add(), kFields);
}

// Under 4.0 the payments complement is 2.0: segment 5 carries EquivalenciaDR (the rate that took
// TipoCambioDR's place), MetodoDePagoDR no longer exists and segment 6 is not read, and the
// trailing segment 11 is ObjetoImpDR.
void handlePagoDoctoRelacionado(const RecordContext& r) {
  static constexpr Field<DoctoRelacionado> kFields10[] = {
      {1, &DoctoRelacionado::Set_IdDocumento},    {2, &DoctoRelacionado::Set_Serie},
      {3, &DoctoRelacionado::Set_Folio},          {4, &DoctoRelacionado::Set_MonedaDR},
      {5, &DoctoRelacionado::Set_TipoCambioDR},   {6, &DoctoRelacionado::Set_MetodoDePagoDR},
      {7, &DoctoRelacionado::Set_NumParcialidad}, {8, &DoctoRelacionado::Set_ImpSaldoAnt},
      {9, &DoctoRelacionado::Set_ImpPagado},      {10, &DoctoRelacionado::Set_ImpSaldoInsoluto},
  };
  static constexpr Field<DoctoRelacionado> kFields20[] = {
      {1, &DoctoRelacionado::Set_IdDocumento},
      {2, &DoctoRelacionado::Set_Serie},
      {3, &DoctoRelacionado::Set_Folio},
      {4, &DoctoRelacionado::Set_MonedaDR},
      {5, &DoctoRelacionado::Set_EquivalenciaDR},
      {7, &DoctoRelacionado::Set_NumParcialidad},
      {8, &DoctoRelacionado::Set_ImpSaldoAnt},
      {9, &DoctoRelacionado::Set_ImpPagado},
      {10, &DoctoRelacionado::Set_ImpSaldoInsoluto},
      {11, &DoctoRelacionado::Set_ObjetoImpDR},
  };
  auto docto = r.targetAs<Pago>()->Get_DoctoRelacionado()->Add();
  if (r.flags.FlagCfdi40) writeIfNotEmpty(r, *docto, kFields20);
  else writeIfNotEmpty(r, *docto, kFields10);
}

void handlePagoImpuestos(const RecordContext& r) {
  static constexpr Field<PagoImpuestos> kFields[] = {{1, &PagoImpuestos::Set_TotalImpuestosRetenidos}};
  writeIfNotEmpty(r, *r.targetAs<Pago>()->Get_Impuestos()->Add(), kFields);
}

// Record 3305 has two segments and addresses the last Impuestos of the last Pago. Read as a copy of
// record 3306 it would need a third segment and could never succeed; its count and target match
// the one attribute of that Impuestos no other record writes. So segment 1, when not empty,
// becomes TotalImpuestosTrasladados of the last Impuestos, as 3304 writes TotalImpuestosRetenidos.
void handlePagoTotalImpuestosTrasladados(const RecordContext& r) {
  static constexpr Field<PagoImpuestos> kFields[] = {{1, &PagoImpuestos::Set_TotalImpuestosTrasladados}};
  writeIfNotEmpty(r, *r.targetAs<PagoImpuestos>(), kFields);
}

void handlePagoRetencion(const RecordContext& r) {
  static constexpr Field<PagoRetencion> kFields[] = {{1, &PagoRetencion::Set_Impuesto},
                                                     {2, &PagoRetencion::Set_Importe}};
  writeIfNotEmpty(r, *r.targetAs<PagoImpuestos>()->Get_Retenciones()->Add(), kFields);
}

void handlePagoTraslado(const RecordContext& r) {
  static constexpr Field<PagoTraslado> kFields[] = {
      {1, &PagoTraslado::Set_Impuesto},
      {2, &PagoTraslado::Set_TipoFactor},
      {3, &PagoTraslado::Set_TasaOCuota},
      {4, &PagoTraslado::Set_Importe},
  };
  writeIfNotEmpty(r, *r.targetAs<PagoImpuestos>()->Get_Traslados()->Add(), kFields);
}

void handlePagosTotales(const RecordContext& r) {
  using Totales = cfdi::TXMLComprobante_Complemento_Pagos_Totales;
  static constexpr Field<Totales> kFields[] = {
      {1, &Totales::Set_TotalRetencionesIVA},
      {2, &Totales::Set_TotalRetencionesISR},
      {3, &Totales::Set_TotalRetencionesIEPS},
      {4, &Totales::Set_TotalTrasladosBaseIVA16},
      {5, &Totales::Set_TotalTrasladosImpuestoIVA16},
      {6, &Totales::Set_TotalTrasladosBaseIVA8},
      {7, &Totales::Set_TotalTrasladosImpuestoIVA8},
      {8, &Totales::Set_TotalTrasladosBaseIVA0},
      {9, &Totales::Set_TotalTrasladosImpuestoIVA0},
      {10, &Totales::Set_TotalTrasladosBaseIVAExento},
      {11, &Totales::Set_MontoTotalPagos},
  };
  writeIfNotEmpty(r, *r.targetAs<Pagos>()->Get_Totales(), kFields);
}

namespace {

// The related document's withheld and transferred taxes carry the same five attributes.
template <class Tax>
constexpr Field<Tax> kTaxDRFields[] = {
    {1, &Tax::Set_BaseDR},       {2, &Tax::Set_ImpuestoDR}, {3, &Tax::Set_TipoFactorDR},
    {4, &Tax::Set_TasaOCuotaDR}, {5, &Tax::Set_ImporteDR},
};

}  // namespace

void handleDoctoRelacionadoRetencion(const RecordContext& r) {
  using RetencionDR =
      cfdi::TXMLComprobante_Complemento_Pagos_Pago_DoctoRelacionado_ImpuestosDR_RetencionesDR_RetencionDR;
  writeIfNotEmpty(r, *r.targetAs<DoctoRelacionado>()->Get_ImpuestosDR()->Get_RetencionesDR()->Add(),
                  kTaxDRFields<RetencionDR>);
}

void handleDoctoRelacionadoTraslado(const RecordContext& r) {
  using TrasladoDR = cfdi::TXMLComprobante_Complemento_Pagos_Pago_DoctoRelacionado_ImpuestosDR_TrasladosDR_TrasladoDR;
  writeIfNotEmpty(r, *r.targetAs<DoctoRelacionado>()->Get_ImpuestosDR()->Get_TrasladosDR()->Add(),
                  kTaxDRFields<TrasladoDR>);
}

void handlePagoRetencionP(const RecordContext& r) {
  using RetencionP = cfdi::TXMLComprobante_Complemento_Pagos_Pago_ImpuestosP_RetencionesP_RetencionP;
  static constexpr Field<RetencionP> kFields[] = {{1, &RetencionP::Set_ImpuestoP}, {2, &RetencionP::Set_ImporteP}};
  writeIfNotEmpty(r, *r.targetAs<Pago>()->Get_ImpuestosP()->Get_RetencionesP()->Add(), kFields);
}

void handlePagoTrasladoP(const RecordContext& r) {
  using TrasladoP = cfdi::TXMLComprobante_Complemento_Pagos_Pago_ImpuestosP_TrasladosP_TrasladoP;
  static constexpr Field<TrasladoP> kFields[] = {
      {1, &TrasladoP::Set_BaseP},       {2, &TrasladoP::Set_ImpuestoP}, {3, &TrasladoP::Set_TipoFactorP},
      {4, &TrasladoP::Set_TasaOCuotaP}, {5, &TrasladoP::Set_ImporteP},
  };
  writeIfNotEmpty(r, *r.targetAs<Pago>()->Get_ImpuestosP()->Get_TrasladosP()->Add(), kFields);
}

void handleParcialesConstruccion(const RecordContext& r) {
  r.flags.FlagServicioParcial = true;
  static constexpr Field<ParcialesConstruccion> kOwnFields[] = {
      {1, &ParcialesConstruccion::Set_Version},
      {2, &ParcialesConstruccion::Set_NumPerLicoAut},
  };
  static constexpr Field<Inmueble> kInmuebleFields[] = {
      {3, &Inmueble::Set_Calle},     {4, &Inmueble::Set_NoExterior}, {5, &Inmueble::Set_NoInterior},
      {6, &Inmueble::Set_Colonia},   {7, &Inmueble::Set_Localidad},  {8, &Inmueble::Set_Referencia},
      {9, &Inmueble::Set_Municipio}, {10, &Inmueble::Set_Estado},    {11, &Inmueble::Set_CodigoPostal},
  };
  writePerField(
      r, [&] { return complemento(r)->Get_parcialesconstruccion(); }, kOwnFields);
  writePerField(
      r, [&] { return complemento(r)->Get_parcialesconstruccion()->Get_Inmueble(); }, kInmuebleFields);
}

void handleImpuestosLocales(const RecordContext& r) {
  r.flags.FlagImpLocal = true;
  static constexpr Field<ImpuestosLocales> kFields[] = {
      {1, &ImpuestosLocales::Set_version},
      {2, &ImpuestosLocales::Set_TotaldeRetenciones},
      {3, &ImpuestosLocales::Set_TotaldeTraslados},
  };
  writePerField(
      r, [&] { return complemento(r)->Get_ImpuestosLocales(); }, kFields);
}

void handleRetencionesLocales(const RecordContext& r) {
  static constexpr Field<RetencionesLocales> kFields[] = {
      {1, &RetencionesLocales::Set_ImpLocRetenido},
      {2, &RetencionesLocales::Set_TasadeRetencion},
      {3, &RetencionesLocales::Set_Importe},
  };
  writeIfNotEmpty(r, *complemento(r)->Get_ImpuestosLocales()->Get_RetencionesLocales()->Add(), kFields);
}

void handleTrasladosLocales(const RecordContext& r) {
  static constexpr Field<TrasladosLocales> kFields[] = {
      {1, &TrasladosLocales::Set_ImpLocTrasladado},
      {2, &TrasladosLocales::Set_TasadeTraslado},
      {3, &TrasladosLocales::Set_Importe},
  };
  writeIfNotEmpty(r, *complemento(r)->Get_ImpuestosLocales()->Get_TrasladosLocales()->Add(), kFields);
}

}  // namespace fe::generator
