// Records 3000 to 3116: the payroll 1.2 complement under Complemento/Nomina.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using Nomina = cfdi::TXMLComprobante_Complemento_Nomina;
using NominaEmisor = cfdi::TXMLComprobante_Complemento_Nomina_Emisor;
using EntidadSNCF = cfdi::TXMLComprobante_Complemento_Nomina_Emisor_EntidadSNCF;
using NominaReceptor = cfdi::TXMLComprobante_Complemento_Nomina_Receptor;
using SubContratacion = cfdi::TXMLComprobante_Complemento_Nomina_Receptor_SubContratacion;
using Percepciones = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones;
using Percepcion = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones_Percepcion;
using AccionesOTitulos = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones_Percepcion_AccionesOTitulos;
using HorasExtra = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones_Percepcion_HorasExtra;
using JubilacionPensionRetiro = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones_JubilacionPensionRetiro;
using SeparacionIndemnizacion = cfdi::TXMLComprobante_Complemento_Nomina_Percepciones_SeparacionIndemnizacion;
using Deducciones = cfdi::TXMLComprobante_Complemento_Nomina_Deducciones;
using Deduccion = cfdi::TXMLComprobante_Complemento_Nomina_Deducciones_Deduccion;
using OtroPago = cfdi::TXMLComprobante_Complemento_Nomina_OtrosPagos_OtroPago;
using SubsidioAlEmpleo = cfdi::TXMLComprobante_Complemento_Nomina_OtrosPagos_OtroPago_SubsidioAlEmpleo;
using CompensacionSaldosAFavor = cfdi::TXMLComprobante_Complemento_Nomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor;
using Incapacidad = cfdi::TXMLComprobante_Complemento_Nomina_Incapacidades_Incapacidad;

namespace {

std::shared_ptr<Nomina> nomina(const RecordContext& r) { return r.comprobante->Get_Complemento()->Get_Nomina(); }

}  // namespace

void handleNomina(const RecordContext& r) {
  r.flags.FlagNomina12 = true;  // whatever the fields hold: the namespace is declared anyway
  static constexpr Field<Nomina> kFields[] = {
      {1, &Nomina::Set_Version},           {2, &Nomina::Set_TipoNomina},       {3, &Nomina::Set_FechaPago},
      {4, &Nomina::Set_FechaInicialPago},  {5, &Nomina::Set_FechaFinalPago},   {6, &Nomina::Set_NumDiasPagados},
      {7, &Nomina::Set_TotalPercepciones}, {8, &Nomina::Set_TotalDeducciones}, {9, &Nomina::Set_TotalOtrosPagos},
  };
  writePerField(
      r, [&] { return nomina(r); }, kFields);
}

void handleNominaEmisor(const RecordContext& r) {
  static constexpr Field<NominaEmisor> kFields[] = {
      {1, &NominaEmisor::Set_Curp},
      {2, &NominaEmisor::Set_RegistroPatronal},
      {3, &NominaEmisor::Set_RfcPatronOrigen},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Emisor(); }, kFields);
}

void handleNominaEntidadSNCF(const RecordContext& r) {
  static constexpr Field<EntidadSNCF> kFields[] = {
      {1, &EntidadSNCF::Set_OrigenRecurso},
      {2, &EntidadSNCF::Set_MontoRecursoPropio},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Emisor()->Get_EntidadSNCF(); }, kFields);
}

void handleNominaReceptor(const RecordContext& r) {
  // CuentaBancaria stands first when given (stored files have it there). A payroll paid in cash
  // has none, and the schema rejects it empty; the receiver is reached either way.
  auto receptor = nomina(r)->Get_Receptor();
  if (!r.seg(15).empty()) receptor->Set_CuentaBancaria(r.seg(15));
  static constexpr Field<NominaReceptor> kFields[] = {
      {1, &NominaReceptor::Set_Curp},
      {2, &NominaReceptor::Set_NumSeguridadSocial},
      {3, &NominaReceptor::Set_FechaInicioRelLaboral},
      {4, &NominaReceptor::Set_Antiguedad},
      {5, &NominaReceptor::Set_TipoContrato},
      {6, &NominaReceptor::Set_Sindicalizado},
      {7, &NominaReceptor::Set_TipoJornada},
      {8, &NominaReceptor::Set_TipoRegimen},
      {9, &NominaReceptor::Set_NumEmpleado},
      {10, &NominaReceptor::Set_Departamento},
      {11, &NominaReceptor::Set_Puesto},
      {12, &NominaReceptor::Set_RiesgoPuesto},
      {13, &NominaReceptor::Set_PeriodicidadPago},
      {14, &NominaReceptor::Set_Banco},
      {15, &NominaReceptor::Set_CuentaBancaria},
      {16, &NominaReceptor::Set_SalarioBaseCotApor},
      {17, &NominaReceptor::Set_SalarioDiarioIntegrado},
      {18, &NominaReceptor::Set_ClaveEntFed},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Receptor(); }, kFields);
}

void handleNominaSubContratacion(const RecordContext& r) {
  static constexpr Field<SubContratacion> kFields[] = {
      {1, &SubContratacion::Set_RfcLabora},
      {2, &SubContratacion::Set_PorcentajeTiempo},
  };
  writeIfNotEmpty(r, *nomina(r)->Get_Receptor()->Add(), kFields);
}

void handleNominaPercepciones(const RecordContext& r) {
  static constexpr Field<Percepciones> kFields[] = {
      {1, &Percepciones::Set_TotalSueldos},
      {2, &Percepciones::Set_TotalSeparacionIndemnizacion},
      {3, &Percepciones::Set_TotalJubilacionPensionRetiro},
      {4, &Percepciones::Set_TotalGravado},
      {5, &Percepciones::Set_TotalExento},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Percepciones(); }, kFields);
}

void handleNominaPercepcion(const RecordContext& r) {
  static constexpr Field<Percepcion> kFields[] = {
      {1, &Percepcion::Set_TipoPercepcion}, {2, &Percepcion::Set_Clave},         {3, &Percepcion::Set_Concepto},
      {4, &Percepcion::Set_ImporteGravado}, {5, &Percepcion::Set_ImporteExento},
  };
  writeIfNotEmpty(r, *nomina(r)->Get_Percepciones()->Get_Percepcion()->Add(), kFields);
}

void handleNominaAccionesOTitulos(const RecordContext& r) {
  static constexpr Field<AccionesOTitulos> kFields[] = {
      {1, &AccionesOTitulos::Set_ValorMercado},
      {2, &AccionesOTitulos::Set_PrecioAlOtorgarse},
  };
  writePerField(
      r, [&] { return r.targetAs<Percepcion>()->Get_AccionesOTitulos(); }, kFields);
}

void handleNominaHorasExtra(const RecordContext& r) {
  static constexpr Field<HorasExtra> kFields[] = {
      {1, &HorasExtra::Set_Dias},
      {2, &HorasExtra::Set_TipoHoras},
      {3, &HorasExtra::Set_HorasExtra},
      {4, &HorasExtra::Set_ImportePagado},
  };
  writeIfNotEmpty(r, *r.targetAs<Percepcion>()->Get_HorasExtra()->Add(), kFields);
}

void handleNominaJubilacionPensionRetiro(const RecordContext& r) {
  static constexpr Field<JubilacionPensionRetiro> kFields[] = {
      {1, &JubilacionPensionRetiro::Set_TotalUnaExhibicion},  {2, &JubilacionPensionRetiro::Set_TotalParcialidad},
      {3, &JubilacionPensionRetiro::Set_MontoDiario},         {4, &JubilacionPensionRetiro::Set_IngresoAcumulable},
      {5, &JubilacionPensionRetiro::Set_IngresoNoAcumulable},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Percepciones()->Get_JubilacionPensionRetiro(); }, kFields);
}

void handleNominaSeparacionIndemnizacion(const RecordContext& r) {
  static constexpr Field<SeparacionIndemnizacion> kFields[] = {
      {1, &SeparacionIndemnizacion::Set_TotalPagado},         {2, &SeparacionIndemnizacion::Set_NumAnosServicio},
      {3, &SeparacionIndemnizacion::Set_UltimoSueldoMensOrd}, {4, &SeparacionIndemnizacion::Set_IngresoAcumulable},
      {5, &SeparacionIndemnizacion::Set_IngresoNoAcumulable},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Percepciones()->Get_SeparacionIndemnizacion(); }, kFields);
}

void handleNominaDeducciones(const RecordContext& r) {
  static constexpr Field<Deducciones> kFields[] = {
      {1, &Deducciones::Set_TotalOtrasDeducciones},
      {2, &Deducciones::Set_TotalImpuestosRetenidos},
  };
  writePerField(
      r, [&] { return nomina(r)->Get_Deducciones(); }, kFields);
}

void handleNominaDeduccion(const RecordContext& r) {
  static constexpr Field<Deduccion> kFields[] = {
      {1, &Deduccion::Set_TipoDeduccion},
      {2, &Deduccion::Set_Clave},
      {3, &Deduccion::Set_Concepto},
      {4, &Deduccion::Set_Importe},
  };
  writeIfNotEmpty(r, *nomina(r)->Get_Deducciones()->Add(), kFields);
}

void handleNominaOtroPago(const RecordContext& r) {
  static constexpr Field<OtroPago> kFields[] = {
      {1, &OtroPago::Set_TipoOtroPago},
      {2, &OtroPago::Set_Clave},
      {3, &OtroPago::Set_Concepto},
      {4, &OtroPago::Set_Importe},
  };
  writeIfNotEmpty(r, *nomina(r)->Get_OtrosPagos()->Add(), kFields);
}

void handleNominaSubsidioAlEmpleo(const RecordContext& r) {
  static constexpr Field<SubsidioAlEmpleo> kFields[] = {{1, &SubsidioAlEmpleo::Set_SubsidioCausado}};
  writePerField(
      r, [&] { return r.targetAs<OtroPago>()->Get_SubsidioAlEmpleo(); }, kFields);
}

void handleNominaCompensacionSaldosAFavor(const RecordContext& r) {
  static constexpr Field<CompensacionSaldosAFavor> kFields[] = {
      {1, &CompensacionSaldosAFavor::Set_SaldoAFavor},
      {2, &CompensacionSaldosAFavor::Set_Ano},
      {3, &CompensacionSaldosAFavor::Set_RemanenteSalFav},
  };
  writePerField(
      r, [&] { return r.targetAs<OtroPago>()->Get_CompensacionSaldosAFavor(); }, kFields);
}

void handleNominaIncapacidad(const RecordContext& r) {
  static constexpr Field<Incapacidad> kFields[] = {
      {1, &Incapacidad::Set_DiasIncapacidad},
      {2, &Incapacidad::Set_TipoIncapacidad},
      {3, &Incapacidad::Set_ImporteMonetario},
  };
  writeIfNotEmpty(r, *nomina(r)->Get_Incapacidades()->Add(), kFields);
}

}  // namespace fe::generator
