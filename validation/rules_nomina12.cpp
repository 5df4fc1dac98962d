// The rules of the payroll complement 1.2 that the stamping services apply (the tax authority's
// "matriz de errores" of the Nómina 1.2 complement, see docs/validation.md for its version), one
// row each: the fixed form of the CFDI that carries the complement, its totals, issuer, employee,
// perceptions, deductions, other payments and disabilities.
#include "sealing/libxml_document.h"
#include "validation/amount.h"
#include "validation/rule_checks.h"

#include <chrono>
#include <initializer_list>

namespace fe::validation {
namespace {

using namespace checks;  // with the rows' short names: C, E, R, table

constexpr const char* kNomina = "Complemento/Nomina";
constexpr const char* kEmisor = "Complemento/Nomina/Emisor";
constexpr const char* kEntidad = "Complemento/Nomina/Emisor/EntidadSNCF";
constexpr const char* kReceptor = "Complemento/Nomina/Receptor";
constexpr const char* kPercepciones = "Complemento/Nomina/Percepciones";
constexpr const char* kPercepcion = "Complemento/Nomina/Percepciones/Percepcion";
constexpr const char* kHoras = "Complemento/Nomina/Percepciones/Percepcion/HorasExtra";
constexpr const char* kJubilacion = "Complemento/Nomina/Percepciones/JubilacionPensionRetiro";
constexpr const char* kDeducciones = "Complemento/Nomina/Deducciones";
constexpr const char* kDeduccion = "Complemento/Nomina/Deducciones/Deduccion";
constexpr const char* kOtroPago = "Complemento/Nomina/OtrosPagos/OtroPago";
constexpr const char* kSubsidio = "Complemento/Nomina/OtrosPagos/OtroPago/SubsidioAlEmpleo";
constexpr const char* kCompensacion = "Complemento/Nomina/OtrosPagos/OtroPago/CompensacionSaldosAFavor";
constexpr const char* kIncapacidad = "Complemento/Nomina/Incapacidades/Incapacidad";
constexpr const char* kConcept = "Conceptos/Concepto";
constexpr int64_t kOne = 1000000;

bool payroll(C context) { return RuleContext::child(context.root(), kNomina) != nullptr; }
// A fact of the CFDI that carries a payroll complement.
bool whenPayroll(C context, bool holds) { return !payroll(context) || holds; }

// The Nomina an element of the complement belongs to.
const xmlNode* nominaOf(E element) {
  while (element && sealing::localName(element) != "Nomina") element = element->parent;
  return element;
}

int64_t amountOr0(E element, const char* name) { return RuleContext::micros(element, name).value_or(0); }

bool has(E element, const char* name) { return RuleContext::text(element, name).has_value(); }

bool oneOf(std::string_view value, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (value == key) return true;
  return false;
}

// Perceptions paid on separation (prima de antigüedad, separación, indemnización) and on
// retirement (jubilación o pensión en una exhibición o en parcialidades); the rest are wages.
bool separation(std::string_view tipo) { return oneOf(tipo, {"022", "023", "025"}); }
bool retirement(std::string_view tipo) { return oneOf(tipo, {"039", "044"}); }
bool wages(std::string_view tipo) { return !separation(tipo) && !retirement(tipo); }

// The sum of ImporteGravado + ImporteExento of the perceptions whose type `counts`.
int64_t perceptionSum(E percepciones, bool (*counts)(std::string_view)) {
  int64_t sum = 0;
  for (E percepcion : RuleContext::children(percepciones, "Percepcion"))
    if (counts(textOr(percepcion, "TipoPercepcion")))
      sum += amountOr0(percepcion, "ImporteGravado") + amountOr0(percepcion, "ImporteExento");
  return sum;
}

int64_t sumOf(E parent, const char* path, const char* name) {
  int64_t sum = 0;
  for (E element : RuleContext::children(parent, path)) sum += amountOr0(element, name);
  return sum;
}

// Attribute `name` equals `expected` (an absent attribute counts as zero when `expected` is).
bool amountEquals(C context, E element, const char* name, int64_t expected) {
  auto declared = RuleContext::micros(element, name);
  if ((!declared && expected == 0) || (declared && *declared == expected)) return true;
  context.detail = "Se esperaba " + amountText(expected, 2) + ".";
  return false;
}

bool anyPerception(E nomina, bool (*counts)(std::string_view)) {
  for (E percepcion : RuleContext::children(nomina, "Percepciones/Percepcion"))
    if (counts(textOr(percepcion, "TipoPercepcion"))) return true;
  return false;
}

bool anyPerceptionOf(E nomina, std::string_view tipo) {
  for (E percepcion : RuleContext::children(nomina, "Percepciones/Percepcion"))
    if (textOr(percepcion, "TipoPercepcion") == tipo) return true;
  return false;
}

// TotalPercepciones + TotalOtrosPagos of every payroll complement of the CFDI.
int64_t paidInTotal(C context) {
  int64_t sum = 0;
  for (E nomina : RuleContext::children(context.root(), kNomina))
    sum += amountOr0(nomina, "TotalPercepciones") + amountOr0(nomina, "TotalOtrosPagos");
  return sum;
}

int64_t deductedInTotal(C context) {
  int64_t sum = 0;
  for (E nomina : RuleContext::children(context.root(), kNomina)) sum += amountOr0(nomina, "TotalDeducciones");
  return sum;
}

// Days since the epoch of a "yyyy-mm-dd" date; nothing when it is not one (the schema says so).
std::optional<int64_t> dayNumber(std::string_view date) {
  if (date.size() < 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) {
      if (date[i] < '0' || date[i] > '9') return -1;
      value = value * 10 + (date[i] - '0');
    }
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// Antigüedad in weeks ("P318W") is at most the whole weeks from FechaInicioRelLaboral to
// FechaFinalPago, both days counted.
bool seniorityWithinPeriod(C context, E receptor) {
  const std::string seniority = textOr(receptor, "Antigüedad");
  if (seniority.size() < 3 || seniority.front() != 'P' || seniority.back() != 'W') return true;
  const std::string weeks = seniority.substr(1, seniority.size() - 2);
  if (weeks.empty() || weeks.size() > 6 || weeks.find_first_not_of("0123456789") != std::string::npos) return true;
  auto start = dayNumber(textOr(receptor, "FechaInicioRelLaboral"));
  auto end = dayNumber(textOr(nominaOf(receptor), "FechaFinalPago"));
  if (!start || !end) return true;
  const int64_t allowed = (*end - *start + 1) / 7;
  if (std::stoll(weeks) <= allowed) return true;
  context.detail = "Del inicio de la relación laboral al fin del periodo van " + std::to_string(allowed) + " semanas.";
  return false;
}

// A CLABE's last digit: 10 minus the sum of its first 17 digits weighted 3, 7, 1, modulo 10.
bool clabeControlDigitHolds(E receptor) {
  const std::string account = textOr(receptor, "CuentaBancaria");
  if (account.size() != 18 || account.find_first_not_of("0123456789") != std::string::npos) return true;
  constexpr int kWeights[] = {3, 7, 1};
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (account[i] - '0') * kWeights[i % 3] % 10;
  return account[17] - '0' == (10 - sum % 10) % 10;
}

// ClaveEntFed is a state of Mexico in c_Estado.
bool mexicanState(C context, E receptor) {
  auto state = RuleContext::text(receptor, "ClaveEntFed");
  const catalogs::CatalogTable* states = context.catalogs().find(table::kEstadoNomina);
  if (!state || !states) return true;
  if (const auto* rows = states->rowsWithId(*state))
    for (size_t row : *rows)
      if (states->cell(row, states->column("pais")) == "MEX" && states->inForce(row, context.fecha())) return true;
  return false;
}

bool accountLength(E receptor, std::initializer_list<size_t> lengths) {
  auto account = RuleContext::text(receptor, "CuentaBancaria");
  if (!account) return false;
  for (size_t length : lengths)
    if (account->size() == length) return true;
  return false;
}

// TipoContrato 01 to 08 are labour contracts; 09, 10 and 99 are not (fees, assimilated income).
bool laborContract(E receptor) {
  return oneOf(textOr(receptor, "TipoContrato"), {"01", "02", "03", "04", "05", "06", "07", "08"});
}

E emisorOf(C context) { return RuleContext::child(context.root(), "Emisor"); }

const Rule kRules[] = {
    // The CFDI that carries the payroll: fixed values.
    {"NOM132", "rules.nomina.cfdi_moneda", "", "Moneda", nullptr,
     [](C c, E e, R) { return whenPayroll(c, textOr(e, "Moneda") == "MXN"); },
     "En un comprobante de nómina, Moneda debe ser \"MXN\"."},
    {"NOM134", "rules.nomina.cfdi_tipo", "", "TipoDeComprobante", nullptr,
     [](C c, E, R) { return whenPayroll(c, c.tipo() == "N"); },
     "Un comprobante con el complemento de nómina debe ser de tipo \"N\" (nómina)."},
    {"NOM135", "rules.nomina.emisor_curp_moral", kEmisor, "Curp", nullptr,
     [](C c, E e, R) { return !isCompanyRfc(textOr(emisorOf(c), "Rfc")) || !has(e, "Curp"); },
     "Con un emisor persona moral (RFC de 12 caracteres), Curp del emisor de la nómina no debe existir."},
    // On the Nomina: a natural person who leaves out the nomina12:Emisor node lacks the Curp too.
    {"NOM136", "rules.nomina.emisor_curp_fisica", kNomina, nullptr, nullptr,
     [](C c, E e, R) { return textOr(emisorOf(c), "Rfc").size() != 13 || has(RuleContext::child(e, "Emisor"), "Curp"); },
     "Con un emisor persona física (RFC de 13 caracteres), Curp del emisor de la nómina es obligatorio."},
    {"NOM137", "rules.nomina.receptor_rfc", "Receptor", "Rfc", nullptr,
     [](C c, E e, R) { return whenPayroll(c, textOr(e, "Rfc").size() == 13); },
     "En un comprobante de nómina, el RFC del receptor debe ser de una persona física (13 caracteres)."},
    {"NOM139", "rules.nomina.un_concepto", "Conceptos", nullptr, nullptr,
     [](C c, E e, R) {
       const auto concepts = RuleContext::children(e, "Concepto");
       bool bare = concepts.size() == 1;
       for (E child = bare ? concepts[0]->children : nullptr; child; child = child->next)
         if (child->type == XML_ELEMENT_NODE) bare = false;
       return whenPayroll(c, bare);
     },
     "Un comprobante de nómina lleva un solo concepto, sin nodos hijos."},
    {"NOM140", "rules.nomina.concepto_clave", kConcept, "ClaveProdServ", nullptr,
     [](C c, E e, R) { return whenPayroll(c, textOr(e, "ClaveProdServ") == "84111505"); },
     "En un comprobante de nómina, ClaveProdServ del concepto debe ser \"84111505\"."},
    {"NOM141", "rules.nomina.concepto_no_identificacion", kConcept, "NoIdentificacion", nullptr,
     [](C c, E e, R r) { return whenPayroll(c, absent(c, e, r)); },
     "En un comprobante de nómina, NoIdentificacion del concepto no debe existir."},
    {"NOM142", "rules.nomina.concepto_cantidad", kConcept, "Cantidad", nullptr,
     [](C c, E e, R) { return whenPayroll(c, RuleContext::micros(e, "Cantidad") == kOne); },
     "En un comprobante de nómina, Cantidad del concepto debe ser \"1\"."},
    {"NOM143", "rules.nomina.concepto_unidad", kConcept, "ClaveUnidad", nullptr,
     [](C c, E e, R) { return whenPayroll(c, textOr(e, "ClaveUnidad") == "ACT"); },
     "En un comprobante de nómina, ClaveUnidad del concepto debe ser \"ACT\"."},
    {"NOM144", "rules.nomina.concepto_unidad_texto", kConcept, "Unidad", nullptr,
     [](C c, E e, R r) { return whenPayroll(c, absent(c, e, r)); },
     "En un comprobante de nómina, Unidad del concepto no debe existir."},
    {"NOM145", "rules.nomina.concepto_descripcion", kConcept, "Descripcion", nullptr,
     [](C c, E e, R) { return whenPayroll(c, textOr(e, "Descripcion") == "Pago de nómina"); },
     "En un comprobante de nómina, Descripcion del concepto debe ser \"Pago de nómina\"."},
    {"NOM146", "rules.nomina.concepto_valor_unitario", kConcept, "ValorUnitario", nullptr,
     [](C c, E e, R) { return !payroll(c) || amountEquals(c, e, "ValorUnitario", paidInTotal(c)); },
     "ValorUnitario del concepto debe ser la suma de TotalPercepciones y TotalOtrosPagos de la nómina."},
    {"NOM147", "rules.nomina.concepto_importe", kConcept, "Importe", nullptr,
     [](C c, E e, R) { return !payroll(c) || amountEquals(c, e, "Importe", paidInTotal(c)); },
     "Importe del concepto debe ser la suma de TotalPercepciones y TotalOtrosPagos de la nómina."},
    {"NOM148", "rules.nomina.concepto_descuento", kConcept, "Descuento", nullptr,
     [](C c, E e, R) { return !payroll(c) || amountEquals(c, e, "Descuento", deductedInTotal(c)); },
     "Descuento del concepto debe ser TotalDeducciones de la nómina."},
    {"NOM149", "rules.nomina.cfdi_impuestos", "Impuestos", nullptr, nullptr,
     [](C c, E, R) { return !payroll(c); },
     "Un comprobante de nómina no lleva el nodo Impuestos."},
    // The complement and its totals.
    {"NOM150", "rules.nomina.en_concepto", "Conceptos/Concepto/ComplementoConcepto/Nomina", nullptr, nullptr,
     [](C, E, R) { return false; },
     "El complemento de nómina va en el nodo Complemento del comprobante, no en ComplementoConcepto."},
    {"NOM151", "rules.nomina.totales", kNomina, "TotalPercepciones", nullptr,
     [](C, E e, R) { return has(e, "TotalPercepciones") || has(e, "TotalOtrosPagos"); },
     "La nómina debe llevar TotalPercepciones, TotalOtrosPagos o ambos."},
    {"NOM152", "rules.nomina.tipo_nomina", kNomina, "TipoNomina", table::kTipoNomina, inCatalog,
     "TipoNomina no es una clave del catálogo c_TipoNomina."},
    {"NOM153", "rules.nomina.periodicidad_ordinaria", kReceptor, "PeriodicidadPago", nullptr,
     [](C, E e, R) {
       return textOr(nominaOf(e), "TipoNomina") != "O" ||
              oneOf(textOr(e, "PeriodicidadPago"), {"01", "02", "03", "04", "05", "06", "07", "08", "09"});
     },
     "En una nómina ordinaria (TipoNomina \"O\"), PeriodicidadPago debe estar entre \"01\" y \"09\"."},
    {"NOM154", "rules.nomina.periodicidad_extraordinaria", kReceptor, "PeriodicidadPago", nullptr,
     [](C, E e, R) { return textOr(nominaOf(e), "TipoNomina") != "E" || textOr(e, "PeriodicidadPago") == "99"; },
     "En una nómina extraordinaria (TipoNomina \"E\"), PeriodicidadPago debe ser \"99\"."},
    {"NOM155", "rules.nomina.periodo", kNomina, "FechaInicialPago", nullptr,
     [](C, E e, R) { return textOr(e, "FechaInicialPago") <= textOr(e, "FechaFinalPago"); },
     "FechaInicialPago debe ser anterior o igual a FechaFinalPago."},
    {"NOM156", "rules.nomina.total_percepciones_sobra", kNomina, "TotalPercepciones", nullptr,
     [](C c, E e, R r) { return RuleContext::child(e, "Percepciones") || absent(c, e, r); },
     "Sin el nodo Percepciones, TotalPercepciones no debe existir."},
    {"NOM157", "rules.nomina.total_percepciones", kNomina, "TotalPercepciones", nullptr,
     [](C c, E e, R) {
       E p = RuleContext::child(e, "Percepciones");
       return !p || amountEquals(c, e, "TotalPercepciones",
                                 amountOr0(p, "TotalSueldos") + amountOr0(p, "TotalSeparacionIndemnizacion") +
                                     amountOr0(p, "TotalJubilacionPensionRetiro"));
     },
     "TotalPercepciones debe ser la suma de TotalSueldos, TotalSeparacionIndemnizacion y TotalJubilacionPensionRetiro."},
    {"NOM158", "rules.nomina.total_deducciones_sobra", kNomina, "TotalDeducciones", nullptr,
     [](C c, E e, R r) { return RuleContext::child(e, "Deducciones") || absent(c, e, r); },
     "Sin el nodo Deducciones, TotalDeducciones no debe existir."},
    {"NOM159", "rules.nomina.total_deducciones", kNomina, "TotalDeducciones", nullptr,
     [](C c, E e, R) {
       E d = RuleContext::child(e, "Deducciones");
       return !d || amountEquals(c, e, "TotalDeducciones",
                                 amountOr0(d, "TotalOtrasDeducciones") + amountOr0(d, "TotalImpuestosRetenidos"));
     },
     "TotalDeducciones debe ser la suma de TotalOtrasDeducciones y TotalImpuestosRetenidos."},
    {"NOM160", "rules.nomina.total_otros_pagos", kNomina, "TotalOtrosPagos", nullptr,
     [](C c, E e, R) {
       return !RuleContext::child(e, "OtrosPagos") ||
              amountEquals(c, e, "TotalOtrosPagos", sumOf(e, "OtrosPagos/OtroPago", "Importe"));
     },
     "TotalOtrosPagos debe ser la suma de los Importe de los nodos OtroPago."},
    // Issuer.
    // On the Nomina, so that a missing nomina12:Emisor node is caught too.
    {"NOM162", "rules.nomina.registro_patronal_falta", kNomina, nullptr, nullptr,
     [](C, E e, R) {
       return !laborContract(RuleContext::child(e, "Receptor")) || has(RuleContext::child(e, "Emisor"), "RegistroPatronal");
     },
     "Con un TipoContrato de \"01\" a \"08\" (relación laboral), RegistroPatronal es obligatorio."},
    {"NOM163", "rules.nomina.registro_patronal_sobra", kEmisor, "RegistroPatronal", nullptr,
     [](C c, E e, R r) {
       E receptor = RuleContext::child(nominaOf(e), "Receptor");
       return !receptor || laborContract(receptor) || absent(c, e, r);
     },
     "Con un TipoContrato \"09\", \"10\" o \"99\" (sin relación laboral), RegistroPatronal no debe existir."},
    {"NOM164", "rules.nomina.seguridad_social", kReceptor, nullptr, nullptr,
     [](C c, E e, R) {
       if (!has(RuleContext::child(nominaOf(e), "Emisor"), "RegistroPatronal")) return true;
       std::string missing;
       for (const char* name :
            {"NumSeguridadSocial", "FechaInicioRelLaboral", "Antigüedad", "RiesgoPuesto", "SalarioDiarioIntegrado"})
         if (!has(e, name)) missing += std::string(missing.empty() ? "" : ", ") + name;
       if (!missing.empty()) c.detail = "Faltan: " + missing + ".";
       return missing.empty();
     },
     "Con RegistroPatronal, el receptor debe llevar NumSeguridadSocial, FechaInicioRelLaboral, Antigüedad, "
     "RiesgoPuesto y SalarioDiarioIntegrado."},
    {"NOM167", "rules.nomina.origen_recurso", kEntidad, "OrigenRecurso", table::kOrigenRecurso, inCatalog,
     "OrigenRecurso no es una clave del catálogo c_OrigenRecurso."},
    {"NOM168", "rules.nomina.recurso_propio_falta", kEntidad, "MontoRecursoPropio", nullptr,
     [](C, E e, R) { return textOr(e, "OrigenRecurso") != "IM" || has(e, "MontoRecursoPropio"); },
     "Con OrigenRecurso \"IM\" (ingresos mixtos), MontoRecursoPropio es obligatorio."},
    {"NOM169", "rules.nomina.recurso_propio_sobra", kEntidad, "MontoRecursoPropio", nullptr,
     [](C c, E e, R r) { return textOr(e, "OrigenRecurso") == "IM" || absent(c, e, r); },
     "Con un OrigenRecurso distinto de \"IM\" (ingresos mixtos), MontoRecursoPropio no debe existir."},
    {"NOM170", "rules.nomina.recurso_propio_monto", kEntidad, "MontoRecursoPropio", nullptr,
     [](C, E e, R) {
       E nomina = nominaOf(e);
       auto own = RuleContext::micros(e, "MontoRecursoPropio");
       return !own || *own < amountOr0(nomina, "TotalPercepciones") + amountOr0(nomina, "TotalOtrosPagos");
     },
     "MontoRecursoPropio debe ser menor que la suma de TotalPercepciones y TotalOtrosPagos."},
    // Employee.
    {"NOM171", "rules.nomina.tipo_contrato", kReceptor, "TipoContrato", table::kTipoContrato, inCatalog,
     "TipoContrato no es una clave del catálogo c_TipoContrato."},
    {"NOM172", "rules.nomina.tipo_jornada", kReceptor, "TipoJornada", table::kTipoJornada, inCatalog,
     "TipoJornada no es una clave del catálogo c_TipoJornada."},
    {"NOM173", "rules.nomina.inicio_relacion", kReceptor, "FechaInicioRelLaboral", nullptr,
     [](C, E e, R) {
       return !has(e, "FechaInicioRelLaboral") || textOr(e, "FechaInicioRelLaboral") <= textOr(nominaOf(e), "FechaFinalPago");
     },
     "FechaInicioRelLaboral debe ser anterior o igual a FechaFinalPago."},
    {"NOM174", "rules.nomina.antiguedad_semanas", kReceptor, "Antigüedad", nullptr,
     [](C c, E e, R) { return seniorityWithinPeriod(c, e); },
     "Antigüedad en semanas no puede pasar de las semanas completas entre FechaInicioRelLaboral y FechaFinalPago."},
    {"NOM176", "rules.nomina.tipo_regimen", kReceptor, "TipoRegimen", table::kTipoRegimen, inCatalog,
     "TipoRegimen no es una clave del catálogo c_TipoRegimen."},
    {"NOM177", "rules.nomina.regimen_laboral", kReceptor, "TipoRegimen", nullptr,
     [](C, E e, R) { return !laborContract(e) || oneOf(textOr(e, "TipoRegimen"), {"02", "03", "04"}); },
     "Con un TipoContrato de \"01\" a \"08\", TipoRegimen debe ser \"02\", \"03\" o \"04\"."},
    {"NOM178", "rules.nomina.regimen_no_laboral", kReceptor, "TipoRegimen", nullptr,
     [](C, E e, R) {
       const std::string regimen = textOr(e, "TipoRegimen");
       return !has(e, "TipoContrato") || laborContract(e) || (regimen >= "05" && regimen <= "99");
     },
     "Con un TipoContrato \"09\", \"10\" o \"99\", TipoRegimen debe estar entre \"05\" y \"99\"."},
    {"NOM179", "rules.nomina.riesgo_puesto", kReceptor, "RiesgoPuesto", table::kRiesgoPuesto, inCatalog,
     "RiesgoPuesto no es una clave del catálogo c_RiesgoPuesto."},
    {"NOM180", "rules.nomina.periodicidad", kReceptor, "PeriodicidadPago", table::kPeriodicidadPago, inCatalog,
     "PeriodicidadPago no es una clave del catálogo c_PeriodicidadPago."},
    {"NOM181", "rules.nomina.banco", kReceptor, "Banco", table::kBanco, inCatalog,
     "Banco no es una clave del catálogo c_Banco."},
    {"NOM182", "rules.nomina.cuenta_longitud", kReceptor, "CuentaBancaria", nullptr,
     [](C, E e, R) { return !has(e, "CuentaBancaria") || accountLength(e, {10, 11, 16, 18}); },
     "CuentaBancaria debe tener 10, 11, 16 o 18 posiciones."},
    {"NOM183", "rules.nomina.banco_con_clabe", kReceptor, "Banco", nullptr,
     [](C c, E e, R r) { return !accountLength(e, {18}) || absent(c, e, r); },
     "Con una cuenta CLABE (18 posiciones), Banco no debe existir."},
    {"NOM184", "rules.nomina.clabe", kReceptor, "CuentaBancaria", nullptr,
     [](C, E e, R) { return clabeControlDigitHolds(e); },
     "El dígito de control de la cuenta CLABE no es correcto."},
    {"NOM185", "rules.nomina.banco_falta", kReceptor, "Banco", nullptr,
     [](C, E e, R) { return !accountLength(e, {10, 11, 16}) || has(e, "Banco"); },
     "Con una cuenta de 10, 11 o 16 posiciones (teléfono, cuenta o tarjeta), Banco es obligatorio."},
    {"NOM186", "rules.nomina.entidad", kReceptor, "ClaveEntFed", nullptr,
     [](C c, E e, R) { return mexicanState(c, e); },
     "ClaveEntFed no es una clave de estado de México del catálogo c_Estado."},
    {"NOM188", "rules.nomina.subcontratacion", kReceptor, nullptr, nullptr,
     [](C c, E e, R) {
       if (RuleContext::children(e, "SubContratacion").empty()) return true;
       const int64_t total = sumOf(e, "SubContratacion", "PorcentajeTiempo");
       if (total == 100 * kOne) return true;
       c.detail = "Suman " + amountText(total, 3) + ".";
       return false;
     },
     "La suma de los PorcentajeTiempo de SubContratacion debe ser 100."},
    // Perceptions.
    {"NOM189", "rules.nomina.percepciones_gravado_exento", kPercepciones, nullptr, nullptr,
     [](C, E e, R) {
       return amountOr0(e, "TotalSueldos") + amountOr0(e, "TotalSeparacionIndemnizacion") +
                  amountOr0(e, "TotalJubilacionPensionRetiro") ==
              amountOr0(e, "TotalGravado") + amountOr0(e, "TotalExento");
     },
     "TotalSueldos + TotalSeparacionIndemnizacion + TotalJubilacionPensionRetiro debe ser igual a TotalGravado + "
     "TotalExento."},
    {"NOM190", "rules.nomina.total_sueldos", kPercepciones, "TotalSueldos", nullptr,
     [](C c, E e, R) { return amountEquals(c, e, "TotalSueldos", perceptionSum(e, wages)); },
     "TotalSueldos debe ser la suma de ImporteGravado e ImporteExento de las percepciones que no son de separación "
     "(022, 023, 025) ni de jubilación (039, 044)."},
    {"NOM191", "rules.nomina.total_separacion", kPercepciones, "TotalSeparacionIndemnizacion", nullptr,
     [](C c, E e, R) { return amountEquals(c, e, "TotalSeparacionIndemnizacion", perceptionSum(e, separation)); },
     "TotalSeparacionIndemnizacion debe ser la suma de ImporteGravado e ImporteExento de las percepciones 022, 023 "
     "y 025."},
    {"NOM192", "rules.nomina.total_jubilacion", kPercepciones, "TotalJubilacionPensionRetiro", nullptr,
     [](C c, E e, R) { return amountEquals(c, e, "TotalJubilacionPensionRetiro", perceptionSum(e, retirement)); },
     "TotalJubilacionPensionRetiro debe ser la suma de ImporteGravado e ImporteExento de las percepciones 039 y 044."},
    {"NOM193", "rules.nomina.total_gravado", kPercepciones, "TotalGravado", nullptr,
     [](C c, E e, R) { return amountEquals(c, e, "TotalGravado", sumOf(e, "Percepcion", "ImporteGravado")); },
     "TotalGravado debe ser la suma de los ImporteGravado de las percepciones."},
    {"NOM194", "rules.nomina.total_exento", kPercepciones, "TotalExento", nullptr,
     [](C c, E e, R) { return amountEquals(c, e, "TotalExento", sumOf(e, "Percepcion", "ImporteExento")); },
     "TotalExento debe ser la suma de los ImporteExento de las percepciones."},
    {"NOM195", "rules.nomina.percepcion_importe", kPercepcion, "ImporteGravado", nullptr,
     [](C, E e, R) { return amountOr0(e, "ImporteGravado") + amountOr0(e, "ImporteExento") > 0; },
     "La suma de ImporteGravado e ImporteExento de una percepción debe ser mayor que cero."},
    {"NOM196", "rules.nomina.tipo_percepcion", kPercepcion, "TipoPercepcion", table::kTipoPercepcion, inCatalog,
     "TipoPercepcion no es una clave del catálogo c_TipoPercepcion."},
    {"NOM197", "rules.nomina.total_sueldos_falta", kPercepciones, "TotalSueldos", nullptr,
     [](C, E e, R) { return !anyPerception(nominaOf(e), wages) || has(e, "TotalSueldos"); },
     "Con percepciones que no son de separación ni de jubilación, TotalSueldos es obligatorio."},
    {"NOM198", "rules.nomina.separacion_falta", kPercepciones, "TotalSeparacionIndemnizacion", nullptr,
     [](C, E e, R) {
       return !anyPerception(nominaOf(e), separation) ||
              (has(e, "TotalSeparacionIndemnizacion") && RuleContext::child(e, "SeparacionIndemnizacion"));
     },
     "Con percepciones 022, 023 o 025, TotalSeparacionIndemnizacion y el nodo SeparacionIndemnizacion son obligatorios."},
    {"NOM199", "rules.nomina.jubilacion_falta", kPercepciones, "TotalJubilacionPensionRetiro", nullptr,
     [](C, E e, R) {
       return !anyPerception(nominaOf(e), retirement) ||
              (has(e, "TotalJubilacionPensionRetiro") && RuleContext::child(e, "JubilacionPensionRetiro"));
     },
     "Con percepciones 039 o 044, TotalJubilacionPensionRetiro y el nodo JubilacionPensionRetiro son obligatorios."},
    {"NOM200", "rules.nomina.jubilacion_una_exhibicion", kJubilacion, "TotalUnaExhibicion", nullptr,
     [](C, E e, R) {
       return !anyPerceptionOf(nominaOf(e), "039") ||
              (has(e, "TotalUnaExhibicion") && !has(e, "TotalParcialidad") && !has(e, "MontoDiario"));
     },
     "Con la percepción 039 (en una exhibición), TotalUnaExhibicion es obligatorio y TotalParcialidad y MontoDiario "
     "no deben existir."},
    {"NOM201", "rules.nomina.jubilacion_parcialidades", kJubilacion, "TotalParcialidad", nullptr,
     [](C, E e, R) {
       return !anyPerceptionOf(nominaOf(e), "044") ||
              (!has(e, "TotalUnaExhibicion") && has(e, "TotalParcialidad") && has(e, "MontoDiario"));
     },
     "Con la percepción 044 (en parcialidades), TotalParcialidad y MontoDiario son obligatorios y TotalUnaExhibicion "
     "no debe existir."},
    {"NOM202", "rules.nomina.acciones_falta", kPercepcion, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoPercepcion") != "045" || RuleContext::child(e, "AccionesOTitulos"); },
     "Con la percepción 045 (acciones o títulos), el nodo AccionesOTitulos es obligatorio."},
    {"NOM203", "rules.nomina.acciones_sobra", kPercepcion, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoPercepcion") == "045" || !RuleContext::child(e, "AccionesOTitulos"); },
     "El nodo AccionesOTitulos solo existe en la percepción 045."},
    {"NOM204", "rules.nomina.horas_extra_falta", kPercepcion, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoPercepcion") != "019" || RuleContext::child(e, "HorasExtra"); },
     "Con la percepción 019 (horas extra), el nodo HorasExtra es obligatorio."},
    {"NOM205", "rules.nomina.horas_extra_sobra", kPercepcion, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoPercepcion") == "019" || !RuleContext::child(e, "HorasExtra"); },
     "El nodo HorasExtra solo existe en la percepción 019."},
    {"NOM206", "rules.nomina.incapacidad_percepcion_falta", kPercepcion, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoPercepcion") != "014" || RuleContext::child(nominaOf(e), "Incapacidades"); },
     "Con la percepción 014 (subsidios por incapacidad), el nodo Incapacidades es obligatorio."},
    {"NOM207", "rules.nomina.incapacidad_percepcion_importe", kPercepcion, nullptr, nullptr,
     [](C c, E e, R) {
       if (textOr(e, "TipoPercepcion") != "014") return true;
       const int64_t paid = sumOf(nominaOf(e), "Incapacidades/Incapacidad", "ImporteMonetario");
       if (paid == amountOr0(e, "ImporteGravado") + amountOr0(e, "ImporteExento")) return true;
       c.detail = "Los ImporteMonetario suman " + amountText(paid, 2) + ".";
       return false;
     },
     "En la percepción 014, ImporteGravado + ImporteExento debe ser la suma de los ImporteMonetario de las "
     "incapacidades."},
    {"NOM208", "rules.nomina.tipo_horas", kHoras, "TipoHoras", table::kTipoHoras, inCatalog,
     "TipoHoras no es una clave del catálogo c_TipoHoras."},
    {"NOM209", "rules.nomina.una_exhibicion_sola", kJubilacion, "TotalUnaExhibicion", nullptr,
     [](C, E e, R) { return !has(e, "TotalUnaExhibicion") || (!has(e, "MontoDiario") && !has(e, "TotalParcialidad")); },
     "Con TotalUnaExhibicion, MontoDiario y TotalParcialidad no deben existir."},
    {"NOM210", "rules.nomina.parcialidad_monto_diario", kJubilacion, "TotalParcialidad", nullptr,
     [](C, E e, R) { return !has(e, "TotalParcialidad") || (has(e, "MontoDiario") && !has(e, "TotalUnaExhibicion")); },
     "Con TotalParcialidad, MontoDiario es obligatorio y TotalUnaExhibicion no debe existir."},
    // Deductions.
    {"NOM211", "rules.nomina.impuestos_retenidos", kDeducciones, "TotalImpuestosRetenidos", nullptr,
     [](C c, E e, R) {
       int64_t withheld = 0;
       for (E deduccion : RuleContext::children(e, "Deduccion"))
         if (textOr(deduccion, "TipoDeduccion") == "002") withheld += amountOr0(deduccion, "Importe");
       return withheld == 0 || amountEquals(c, e, "TotalImpuestosRetenidos", withheld);
     },
     "TotalImpuestosRetenidos debe ser la suma de los Importe de las deducciones 002 (ISR)."},
    {"NOM212", "rules.nomina.impuestos_retenidos_sobra", kDeducciones, "TotalImpuestosRetenidos", nullptr,
     [](C c, E e, R r) {
       for (E deduccion : RuleContext::children(e, "Deduccion"))
         if (textOr(deduccion, "TipoDeduccion") == "002") return true;
       return absent(c, e, r);
     },
     "Sin deducciones 002 (ISR), TotalImpuestosRetenidos no debe existir."},
    {"NOM213", "rules.nomina.tipo_deduccion", kDeduccion, "TipoDeduccion", table::kTipoDeduccion, inCatalog,
     "TipoDeduccion no es una clave del catálogo c_TipoDeduccion."},
    {"NOM214", "rules.nomina.incapacidad_deduccion_falta", kDeduccion, "TipoDeduccion", nullptr,
     [](C, E e, R) { return textOr(e, "TipoDeduccion") != "006" || RuleContext::child(nominaOf(e), "Incapacidades"); },
     "Con la deducción 006 (descuento por incapacidad), el nodo Incapacidades es obligatorio."},
    {"NOM215", "rules.nomina.incapacidad_deduccion_importe", kDeduccion, "Importe", nullptr,
     [](C c, E e, R) {
       return textOr(e, "TipoDeduccion") != "006" ||
              amountEquals(c, e, "Importe", sumOf(nominaOf(e), "Incapacidades/Incapacidad", "ImporteMonetario"));
     },
     "En la deducción 006, Importe debe ser la suma de los ImporteMonetario de las incapacidades."},
    {"NOM216", "rules.nomina.deduccion_importe", kDeduccion, "Importe", nullptr, positive,
     "Importe de una deducción debe ser mayor que cero."},
    // Other payments.
    {"NOM217", "rules.nomina.tipo_otro_pago", kOtroPago, "TipoOtroPago", table::kTipoOtroPago, inCatalog,
     "TipoOtroPago no es una clave del catálogo c_TipoOtroPago."},
    {"NOM218", "rules.nomina.compensacion_falta", kOtroPago, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoOtroPago") != "004" || RuleContext::child(e, "CompensacionSaldosAFavor"); },
     "Con TipoOtroPago 004 (compensación de saldos a favor), el nodo CompensacionSaldosAFavor es obligatorio."},
    {"NOM219", "rules.nomina.subsidio_falta", kOtroPago, nullptr, nullptr,
     [](C, E e, R) { return textOr(e, "TipoOtroPago") != "002" || RuleContext::child(e, "SubsidioAlEmpleo"); },
     "Con TipoOtroPago 002 (subsidio para el empleo), el nodo SubsidioAlEmpleo es obligatorio."},
    // The filling guide for CFDI 4.0 has a subsidy for employment that was caused but not paid in
    // cash reported as TipoOtroPago 002 with Importe 0.
    {"NOM220", "rules.nomina.otro_pago_importe", kOtroPago, "Importe", nullptr,
     [](C c, E e, R r) { return positive(c, e, r) || (textOr(e, "TipoOtroPago") == "002" && amountOr0(e, "Importe") == 0); },
     "Importe de un otro pago debe ser mayor que cero (cero solo en el subsidio para el empleo, 002)."},
    {"NOM221", "rules.nomina.subsidio_causado", kSubsidio, "SubsidioCausado", nullptr,
     [](C, E e, R) { return amountOr0(e, "SubsidioCausado") >= amountOr0(e->parent, "Importe"); },
     "SubsidioCausado debe ser mayor o igual que el Importe del otro pago."},
    {"NOM222", "rules.nomina.saldo_a_favor", kCompensacion, "SaldoAFavor", nullptr,
     [](C, E e, R) { return amountOr0(e, "SaldoAFavor") >= amountOr0(e, "RemanenteSalFav"); },
     "SaldoAFavor debe ser mayor o igual que RemanenteSalFav."},
    {"NOM223", "rules.nomina.compensacion_anio", kCompensacion, "Año", nullptr,
     [](C c, E e, R) { return !has(e, "Año") || textOr(e, "Año") < c.fecha().substr(0, 4); },
     "Año de la compensación de saldos a favor debe ser anterior al año de la Fecha del comprobante."},
    // Disabilities.
    {"NOM224", "rules.nomina.tipo_incapacidad", kIncapacidad, "TipoIncapacidad", table::kTipoIncapacidad, inCatalog,
     "TipoIncapacidad no es una clave del catálogo c_TipoIncapacidad."},
};

}  // namespace

std::span<const Rule> nomina12Rules() { return kRules; }

}  // namespace fe::validation
