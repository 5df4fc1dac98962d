// The rules of the payments complement 2.0 that the stamping services apply (the tax
// authority's "matriz de errores" of Recepción de pagos 2.0, see docs/validation.md for its
// version), one row each: the fixed form of the CFDI that carries it, the totals, each payment,
// each paid document and their taxes.
#include "sealing/libxml_document.h"
#include "validation/amount.h"
#include "validation/rule_checks.h"

namespace fe::validation {
namespace {

using namespace checks;  // with the rows' short names: C, E, R, table

constexpr const char* kPagos = "Complemento/Pagos";
constexpr const char* kTotales = "Complemento/Pagos/Totales";
constexpr const char* kPago = "Complemento/Pagos/Pago";
constexpr const char* kDocto = "Complemento/Pagos/Pago/DoctoRelacionado";
constexpr const char* kDoctoTaxes = "Complemento/Pagos/Pago/DoctoRelacionado/ImpuestosDR";
constexpr const char* kDoctoTransfer = "Complemento/Pagos/Pago/DoctoRelacionado/ImpuestosDR/TrasladosDR/TrasladoDR";
constexpr const char* kDoctoWithholding =
    "Complemento/Pagos/Pago/DoctoRelacionado/ImpuestosDR/RetencionesDR/RetencionDR";
constexpr const char* kPagoTransfer = "Complemento/Pagos/Pago/ImpuestosP/TrasladosP/TrasladoP";
constexpr const char* kPagoWithholding = "Complemento/Pagos/Pago/ImpuestosP/RetencionesP/RetencionP";
constexpr const char* kConcept = "Conceptos/Concepto";
constexpr int64_t kOne = 1000000;

const xmlNode* parentOf(E element) { return element ? element->parent : nullptr; }
// The DoctoRelacionado or Pago an element of their taxes belongs to (ImpuestosDR/TrasladosDR/X).
const xmlNode* ownerOf(E tax) { return parentOf(parentOf(parentOf(tax))); }

bool paying(C context) { return RuleContext::child(context.root(), kPagos) != nullptr; }

// A payment-only fact of the CFDI that carries the complement.
bool whenPaying(C context, bool holds) { return !paying(context) || holds; }

bool amountIs(E element, const char* name, int64_t expected) {
  auto value = RuleContext::micros(element, name);
  return value && *value == expected;
}

bool withinDecimalsOf(C context, E element, const char* name, std::string_view moneda) {
  if (!RuleContext::micros(element, name)) return true;
  const int allowed = context.decimalsOf(moneda);
  if (RuleContext::decimalsOfAttribute(element, name) <= allowed) return true;
  context.detail = "La moneda " + std::string(moneda) + " admite " + std::to_string(allowed) + " decimales.";
  return false;
}

// The payment's exchange rate (1 when absent: MXN), in millionths.
int64_t rateOf(E pago) { return RuleContext::micros(pago, "TipoCambioP").value_or(kOne); }
// A document's equivalence to the payment's currency (1 when absent: same currency).
int64_t equivalenceOf(E docto) {
  auto value = RuleContext::micros(docto, "EquivalenciaDR");
  return value && *value > 0 ? *value : kOne;
}
int64_t times(int64_t micros, int64_t rate) {
  return static_cast<int64_t>(static_cast<__int128>(micros) * rate / kOne);
}
int64_t over(int64_t micros, int64_t rate) { return static_cast<int64_t>(static_cast<__int128>(micros) * kOne / rate); }

// A total in MXN of the Totales node: the payments' taxes of one kind times each TipoCambioP.
bool totalMatches(C context, E totales, const char* name, const char* path, const char* amount, const char* tax,
                  const char* factor, int64_t rate) {
  int64_t sum = 0;
  for (E pago : RuleContext::children(context.root(), kPago))
    for (E item : RuleContext::children(pago, path)) {
      if (textOr(item, "ImpuestoP") != tax) continue;
      if (factor &&
          (textOr(item, "TipoFactorP") != factor || (rate >= 0 && RuleContext::micros(item, "TasaOCuotaP") != rate)))
        continue;
      sum += times(RuleContext::micros(item, amount).value_or(0), rateOf(pago));
    }
  auto declared = RuleContext::micros(totales, name);
  const int64_t expected = roundedTo(sum, 2);
  if ((!declared && sum == 0) || (declared && *declared == expected)) return true;
  context.detail = "Se esperaba " + amountText(expected, 2) + ".";
  return false;
}

// The payment's taxes group its documents' taxes, converted with each EquivalenciaDR, by tax
// (and for transfers by factor and rate). Each conversion may round: one unit of the payment
// currency's last decimal is tolerated.
bool paymentTaxMatches(C context, E paymentTax, const char* documentPath, const char* amountDR, const char* amountP,
                       bool byFactorAndRate) {
  E pago = ownerOf(paymentTax);
  int64_t sum = 0;
  for (E docto : RuleContext::children(pago, "DoctoRelacionado"))
    for (E tax : RuleContext::children(docto, documentPath)) {
      if (!sameTaxGroup(tax, "DR", paymentTax, "P", byFactorAndRate)) continue;
      sum += over(RuleContext::micros(tax, amountDR).value_or(0), equivalenceOf(docto));
    }
  auto declared = RuleContext::micros(paymentTax, amountP);
  if (!declared) return true;
  const int decimals = context.decimalsOf(textOr(pago, "MonedaP"));
  const int64_t expected = roundedTo(sum, decimals);
  int64_t unit = 1;
  for (int i = decimals; i < 6; ++i) unit *= 10;
  if (std::llabs(*declared - expected) <= unit) return true;
  context.detail = "Se esperaba " + amountText(expected, decimals) + ".";
  return false;
}

// A bank field that c_FormaPago allows only for some forms of payment.
bool bankFieldAllowed(C context, E pago, const char* name, const char* permission) {
  if (!RuleContext::text(pago, name)) return true;
  auto form = context.row(table::kFormaPago, textOr(pago, "FormaDePagoP"));
  return !form || (*form)[permission] == "1";
}

bool accountMatchesForm(C context, E pago, const char* name, const char* patternColumn) {
  auto account = RuleContext::text(pago, name);
  auto form = account ? context.row(table::kFormaPago, textOr(pago, "FormaDePagoP")) : std::nullopt;
  const std::string pattern = form ? std::string((*form)[patternColumn]) : std::string();
  if (pattern.empty()) return true;
  return matchesPattern(*account, pattern);
}

bool documentAmountWithin(C context, E tax) {
  return taxWithinLimits(tax, "DR", context.decimalsOf(textOr(ownerOf(tax), "MonedaDR")), context.detail);
}

const Rule kRules[] = {
    // The CFDI that carries the payments: fixed values.
    {"CRP20101", "rules.pago.cfdi_tipo", "", "TipoDeComprobante", nullptr,
     [](C c, E, R) { return whenPaying(c, c.tipo() == "P"); },
     "Un comprobante con el complemento de pagos debe ser de tipo \"P\"."},
    {"CRP20102", "rules.pago.cfdi_exportacion", "", "Exportacion", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "Exportacion") == "01"); },
     "En un comprobante de pagos, Exportacion debe ser \"01\" (no aplica)."},
    {"CRP20103", "rules.pago.cfdi_subtotal", "", "SubTotal", nullptr,
     [](C c, E e, R) { return whenPaying(c, amountIs(e, "SubTotal", 0)); },
     "En un comprobante de pagos, SubTotal debe ser \"0\"."},
    {"CRP20104", "rules.pago.cfdi_moneda", "", "Moneda", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "Moneda") == "XXX"); },
     "En un comprobante de pagos, Moneda debe ser \"XXX\"."},
    {"CRP20105", "rules.pago.cfdi_forma_pago", "", "FormaPago", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, FormaPago no debe existir."},
    {"CRP20106", "rules.pago.cfdi_metodo_pago", "", "MetodoPago", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, MetodoPago no debe existir."},
    {"CRP20107", "rules.pago.cfdi_condiciones", "", "CondicionesDePago", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, CondicionesDePago no debe existir."},
    {"CRP20108", "rules.pago.cfdi_descuento", "", "Descuento", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, Descuento no debe existir."},
    {"CRP20109", "rules.pago.cfdi_tipo_cambio", "", "TipoCambio", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, TipoCambio no debe existir."},
    {"CRP20110", "rules.pago.cfdi_total", "", "Total", nullptr,
     [](C c, E e, R) { return whenPaying(c, amountIs(e, "Total", 0)); },
     "En un comprobante de pagos, Total debe ser \"0\"."},
    {"CRP20111", "rules.pago.cfdi_un_concepto", "Conceptos", nullptr, nullptr,
     [](C c, E e, R) { return whenPaying(c, RuleContext::children(e, "Concepto").size() == 1); },
     "Un comprobante de pagos lleva un solo concepto."},
    {"CRP20112", "rules.pago.concepto_hijos", kConcept, nullptr, nullptr,
     [](C c, E e, R) {
       for (E child = e->children; child; child = child->next)
         if (child->type == XML_ELEMENT_NODE && sealing::localName(child) != "ACuentaTerceros" && sealing::localName(child) != "Impuestos")
           return !paying(c);
       return true;
     },
     "En un comprobante de pagos, el concepto no lleva nodos hijos (salvo ACuentaTerceros)."},
    {"CRP20113", "rules.pago.concepto_clave", kConcept, "ClaveProdServ", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "ClaveProdServ") == "84111506"); },
     "En un comprobante de pagos, ClaveProdServ del concepto debe ser \"84111506\"."},
    {"CRP20114", "rules.pago.concepto_no_identificacion", kConcept, "NoIdentificacion", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, NoIdentificacion del concepto no debe existir."},
    {"CRP20115", "rules.pago.concepto_cantidad", kConcept, "Cantidad", nullptr,
     [](C c, E e, R) { return whenPaying(c, amountIs(e, "Cantidad", kOne)); },
     "En un comprobante de pagos, Cantidad del concepto debe ser \"1\"."},
    {"CRP20116", "rules.pago.concepto_unidad", kConcept, "ClaveUnidad", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "ClaveUnidad") == "ACT"); },
     "En un comprobante de pagos, ClaveUnidad del concepto debe ser \"ACT\"."},
    {"CRP20117", "rules.pago.concepto_unidad_texto", kConcept, "Unidad", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, Unidad del concepto no debe existir."},
    {"CRP20118", "rules.pago.concepto_descripcion", kConcept, "Descripcion", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "Descripcion") == "Pago"); },
     "En un comprobante de pagos, Descripcion del concepto debe ser \"Pago\"."},
    {"CRP20119", "rules.pago.concepto_valor_unitario", kConcept, "ValorUnitario", nullptr,
     [](C c, E e, R) { return whenPaying(c, amountIs(e, "ValorUnitario", 0)); },
     "En un comprobante de pagos, ValorUnitario del concepto debe ser \"0\"."},
    {"CRP20120", "rules.pago.concepto_importe", kConcept, "Importe", nullptr,
     [](C c, E e, R) { return whenPaying(c, amountIs(e, "Importe", 0)); },
     "En un comprobante de pagos, Importe del concepto debe ser \"0\"."},
    {"CRP20121", "rules.pago.concepto_descuento", kConcept, "Descuento", nullptr,
     [](C c, E e, R r) { return whenPaying(c, absent(c, e, r)); },
     "En un comprobante de pagos, Descuento del concepto no debe existir."},
    {"CRP20122", "rules.pago.concepto_objeto_imp", kConcept, "ObjetoImp", nullptr,
     [](C c, E e, R) { return whenPaying(c, textOr(e, "ObjetoImp") == "01"); },
     "En un comprobante de pagos, ObjetoImp del concepto debe ser \"01\"."},
    {"CRP20123", "rules.pago.concepto_impuestos", kConcept, nullptr, nullptr,
     [](C c, E e, R) { return whenPaying(c, !RuleContext::child(e, "Impuestos")); },
     "En un comprobante de pagos, el concepto no lleva el nodo Impuestos."},
    // Totales, in MXN.
    {"CRP20201", "rules.pago.total_retenciones_iva", kTotales, "TotalRetencionesIVA", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/RetencionesP/RetencionP", "ImporteP", "002", nullptr, -1); },
     "TotalRetencionesIVA no es el redondeo de la suma de las retenciones de IVA de los pagos por su TipoCambioP."},
    {"CRP20202", "rules.pago.total_retenciones_isr", kTotales, "TotalRetencionesISR", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/RetencionesP/RetencionP", "ImporteP", "001", nullptr, -1); },
     "TotalRetencionesISR no es el redondeo de la suma de las retenciones de ISR de los pagos por su TipoCambioP."},
    {"CRP20203", "rules.pago.total_retenciones_ieps", kTotales, "TotalRetencionesIEPS", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/RetencionesP/RetencionP", "ImporteP", "003", nullptr, -1); },
     "TotalRetencionesIEPS no es el redondeo de la suma de las retenciones de IEPS de los pagos por su TipoCambioP."},
    {"CRP20204", "rules.pago.total_base_iva16", kTotales, "TotalTrasladosBaseIVA16", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "BaseP", "002", "Tasa", 160000); },
     "TotalTrasladosBaseIVA16 no es el redondeo de la suma de las bases de IVA al 16 % de los pagos por su TipoCambioP."},
    {"CRP20205", "rules.pago.total_iva16", kTotales, "TotalTrasladosImpuestoIVA16", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "ImporteP", "002", "Tasa", 160000); },
     "TotalTrasladosImpuestoIVA16 no es el redondeo de la suma del IVA al 16 % de los pagos por su TipoCambioP."},
    {"CRP20206", "rules.pago.total_base_iva8", kTotales, "TotalTrasladosBaseIVA8", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "BaseP", "002", "Tasa", 80000); },
     "TotalTrasladosBaseIVA8 no es el redondeo de la suma de las bases de IVA al 8 % de los pagos por su TipoCambioP."},
    {"CRP20207", "rules.pago.total_iva8", kTotales, "TotalTrasladosImpuestoIVA8", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "ImporteP", "002", "Tasa", 80000); },
     "TotalTrasladosImpuestoIVA8 no es el redondeo de la suma del IVA al 8 % de los pagos por su TipoCambioP."},
    {"CRP20208", "rules.pago.total_base_iva0", kTotales, "TotalTrasladosBaseIVA0", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "BaseP", "002", "Tasa", 0); },
     "TotalTrasladosBaseIVA0 no es el redondeo de la suma de las bases de IVA al 0 % de los pagos por su TipoCambioP."},
    {"CRP20209", "rules.pago.total_iva0", kTotales, "TotalTrasladosImpuestoIVA0", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "ImporteP", "002", "Tasa", 0); },
     "TotalTrasladosImpuestoIVA0 no es el redondeo de la suma del IVA al 0 % de los pagos por su TipoCambioP."},
    {"CRP20210", "rules.pago.total_base_exento", kTotales, "TotalTrasladosBaseIVAExento", nullptr,
     [](C c, E e, R r) { return totalMatches(c, e, r.attribute, "ImpuestosP/TrasladosP/TrasladoP", "BaseP", "002", "Exento", -1); },
     "TotalTrasladosBaseIVAExento no es el redondeo de la suma de las bases exentas de IVA de los pagos por su TipoCambioP."},
    {"CRP20211", "rules.pago.monto_total", kTotales, "MontoTotalPagos", nullptr,
     [](C c, E e, R) {
       int64_t sum = 0;
       for (E pago : RuleContext::children(c.root(), kPago)) sum += times(RuleContext::micros(pago, "Monto").value_or(0), rateOf(pago));
       auto declared = RuleContext::micros(e, "MontoTotalPagos");
       if (!declared || *declared == roundedTo(sum, 2)) return true;
       c.detail = "Se esperaba " + amountText(roundedTo(sum, 2), 2) + ".";
       return false;
     },
     "MontoTotalPagos no es el redondeo de la suma de los Monto de los pagos por su TipoCambioP."},
    // Pago
    {"CRP20212", "rules.pago.forma", kPago, "FormaDePagoP", nullptr, [](C, E e, R) { return textOr(e, "FormaDePagoP") != "99"; },
     "FormaDePagoP no puede ser \"99\" (por definir): un pago se hizo de una forma concreta."},
    {"CRP20213", "rules.pago.moneda", kPago, "MonedaP", nullptr, [](C, E e, R) { return textOr(e, "MonedaP") != "XXX"; },
     "MonedaP no puede ser \"XXX\"."},
    {"CRP20214", "rules.pago.tipo_cambio_falta", kPago, "TipoCambioP", nullptr,
     [](C, E e, R) { return textOr(e, "MonedaP") == "MXN" || RuleContext::text(e, "TipoCambioP").has_value(); },
     "Con una MonedaP distinta de MXN, TipoCambioP es obligatorio."},
    {"CRP20215", "rules.pago.tipo_cambio_mxn", kPago, "TipoCambioP", nullptr,
     [](C, E e, R) { return textOr(e, "MonedaP") != "MXN" || !RuleContext::text(e, "TipoCambioP") || textOr(e, "TipoCambioP") == "1"; },
     "Con MonedaP MXN, TipoCambioP debe ser \"1\"."},
    {"CRP20217", "rules.pago.monto_menor", kPago, "Monto", nullptr,
     [](C c, E e, R) {
       int64_t paid = 0;
       for (E docto : RuleContext::children(e, "DoctoRelacionado"))
         paid += over(RuleContext::micros(docto, "ImpPagado").value_or(0), equivalenceOf(docto));
       const int decimals = c.decimalsOf(textOr(e, "MonedaP"));
       if (RuleContext::micros(e, "Monto").value_or(0) >= roundedTo(paid, decimals)) return true;
       c.detail = "Los documentos suman " + amountText(roundedTo(paid, decimals), decimals) + ".";
       return false;
     },
     "Monto es menor que la suma de los ImpPagado de los documentos relacionados convertidos con su EquivalenciaDR."},
    {"CRP20218", "rules.pago.monto_positivo", kPago, "Monto", nullptr, positive, "Monto debe ser mayor que cero."},
    {"CRP20219", "rules.pago.monto_decimales", kPago, "Monto", nullptr,
     [](C c, E e, R) { return withinDecimalsOf(c, e, "Monto", textOr(e, "MonedaP")); },
     "Monto tiene más decimales de los que admite MonedaP."},
    {"CRP20221", "rules.pago.rfc_ordenante_sobra", kPago, "RfcEmisorCtaOrd", nullptr,
     [](C c, E e, R r) { return bankFieldAllowed(c, e, r.attribute, "permite_banco_ordenante_rfc"); },
     "RfcEmisorCtaOrd no debe existir con esta FormaDePagoP (c_FormaPago)."},
    {"CRP20224", "rules.pago.cuenta_ordenante_sobra", kPago, "CtaOrdenante", nullptr,
     [](C c, E e, R r) { return bankFieldAllowed(c, e, r.attribute, "permite_cuenta_ordenante"); },
     "CtaOrdenante no debe existir con esta FormaDePagoP (c_FormaPago)."},
    {"CRP20225", "rules.pago.cuenta_ordenante", kPago, "CtaOrdenante", nullptr,
     [](C c, E e, R r) { return accountMatchesForm(c, e, r.attribute, "patron_cuenta_ordenante"); },
     "CtaOrdenante no tiene la forma que c_FormaPago pide para esta FormaDePagoP."},
    {"CRP20226", "rules.pago.cuenta_beneficiario", kPago, "CtaBeneficiario", nullptr,
     [](C c, E e, R r) { return accountMatchesForm(c, e, r.attribute, "patron_cuenta_beneficiario"); },
     "CtaBeneficiario no tiene la forma que c_FormaPago pide para esta FormaDePagoP."},
    {"CRP20227", "rules.pago.rfc_beneficiario_sobra", kPago, "RfcEmisorCtaBen", nullptr,
     [](C c, E e, R r) { return bankFieldAllowed(c, e, r.attribute, "permite_banco_beneficiario_rfc"); },
     "RfcEmisorCtaBen no debe existir con esta FormaDePagoP (c_FormaPago)."},
    {"CRP20228", "rules.pago.cuenta_beneficiario_sobra", kPago, "CtaBeneficiario", nullptr,
     [](C c, E e, R r) { return bankFieldAllowed(c, e, r.attribute, "permite_cuenta_beneficiario"); },
     "CtaBeneficiario no debe existir con esta FormaDePagoP (c_FormaPago)."},
    {"CRP20229", "rules.pago.tipo_cadena_sobra", kPago, "TipoCadPago", nullptr,
     [](C c, E e, R r) { return bankFieldAllowed(c, e, r.attribute, "permite_tipo_cadena_pago"); },
     "TipoCadPago solo existe con una FormaDePagoP que lo permita (\"03\", transferencia)."},
    // DoctoRelacionado
    {"CRP20236", "rules.pago.docto_moneda", kDocto, "MonedaDR", nullptr, [](C, E e, R) { return textOr(e, "MonedaDR") != "XXX"; },
     "MonedaDR no puede ser \"XXX\"."},
    {"CRP20237", "rules.pago.docto_equivalencia_falta", kDocto, "EquivalenciaDR", nullptr,
     [](C, E e, R) { return textOr(e, "MonedaDR") == textOr(parentOf(e), "MonedaP") || RuleContext::text(e, "EquivalenciaDR").has_value(); },
     "Con una MonedaDR distinta de MonedaP, EquivalenciaDR es obligatoria."},
    {"CRP20238", "rules.pago.docto_equivalencia_uno", kDocto, "EquivalenciaDR", nullptr,
     [](C, E e, R) { return textOr(e, "MonedaDR") != textOr(parentOf(e), "MonedaP") || textOr(e, "EquivalenciaDR") == "1"; },
     "Con MonedaDR igual a MonedaP, EquivalenciaDR debe ser \"1\"."},
    {"CRP20239", "rules.pago.docto_saldo_anterior", kDocto, "ImpSaldoAnt", nullptr, positive,
     "ImpSaldoAnt debe ser mayor que cero."},
    {"CRP20240", "rules.pago.docto_saldo_anterior_decimales", kDocto, "ImpSaldoAnt", nullptr,
     [](C c, E e, R r) { return withinDecimalsOf(c, e, r.attribute, textOr(e, "MonedaDR")); },
     "ImpSaldoAnt tiene más decimales de los que admite MonedaDR."},
    {"CRP20241", "rules.pago.docto_pagado", kDocto, "ImpPagado", nullptr, positive, "ImpPagado debe ser mayor que cero."},
    {"CRP20242", "rules.pago.docto_pagado_decimales", kDocto, "ImpPagado", nullptr,
     [](C c, E e, R r) { return withinDecimalsOf(c, e, r.attribute, textOr(e, "MonedaDR")); },
     "ImpPagado tiene más decimales de los que admite MonedaDR."},
    {"CRP20243", "rules.pago.docto_insoluto_decimales", kDocto, "ImpSaldoInsoluto", nullptr,
     [](C c, E e, R r) { return withinDecimalsOf(c, e, r.attribute, textOr(e, "MonedaDR")); },
     "ImpSaldoInsoluto tiene más decimales de los que admite MonedaDR."},
    {"CRP20244", "rules.pago.docto_insoluto", kDocto, "ImpSaldoInsoluto", nullptr,
     [](C c, E e, R) {
       auto before = RuleContext::micros(e, "ImpSaldoAnt"), paid = RuleContext::micros(e, "ImpPagado"),
            left = RuleContext::micros(e, "ImpSaldoInsoluto");
       if (!before || !paid || !left || (*left >= 0 && *left == *before - *paid)) return true;
       const int decimals = c.decimalsOf(textOr(e, "MonedaDR"));
       c.detail = "ImpSaldoAnt - ImpPagado es " + amountText(*before - *paid, decimals) + ".";
       return false;
     },
     "ImpSaldoInsoluto debe ser ImpSaldoAnt menos ImpPagado, y no negativo."},
    {"CRP20245", "rules.pago.docto_objeto_imp", kDocto, "ObjetoImpDR", table::kObjetoImp, inCatalog,
     "ObjetoImpDR no es una clave del catálogo c_ObjetoImp vigente en la Fecha del comprobante."},
    {"CRP20246", "rules.pago.docto_impuestos_faltan", kDocto, "ObjetoImpDR", nullptr,
     [](C, E e, R) { return textOr(e, "ObjetoImpDR") != "02" || RuleContext::child(e, "ImpuestosDR"); },
     "Con ObjetoImpDR \"02\", el documento relacionado debe llevar ImpuestosDR."},
    {"CRP20247", "rules.pago.docto_impuestos_sobran", kDocto, "ObjetoImpDR", nullptr,
     [](C, E e, R) { const std::string o = textOr(e, "ObjetoImpDR"); return !(o == "01" || o == "03" || o == "04" || o == "05") || !RuleContext::child(e, "ImpuestosDR"); },
     "Con ObjetoImpDR \"01\", \"03\", \"04\" o \"05\", el documento relacionado no lleva ImpuestosDR."},
    {"CRP20248", "rules.pago.docto_impuestos_vacios", kDoctoTaxes, nullptr, nullptr,
     [](C, E e, R) { return RuleContext::child(e, "TrasladosDR") || RuleContext::child(e, "RetencionesDR"); },
     "ImpuestosDR debe llevar TrasladosDR o RetencionesDR."},
    // Impuestos del documento relacionado
    {"CRP20249", "rules.pago.retencion_dr_base", kDoctoWithholding, "BaseDR", nullptr, positive, "BaseDR debe ser mayor que cero."},
    {"CRP20250", "rules.pago.retencion_dr_impuesto", kDoctoWithholding, "ImpuestoDR", nullptr,
     [](C c, E e, R r) { return taxAllowed(c, e, r.attribute, false); },
     "ImpuestoDR no es un impuesto retenible del catálogo c_Impuesto."},
    {"CRP20251", "rules.pago.retencion_dr_tipo_factor", kDoctoWithholding, "TipoFactorDR", table::kTipoFactor, inCatalog,
     "TipoFactorDR no es una clave del catálogo c_TipoFactor."},
    {"CRP20252", "rules.pago.retencion_dr_exenta", kDoctoWithholding, "TipoFactorDR", nullptr,
     [](C, E e, R) { return textOr(e, "TipoFactorDR") != "Exento"; }, "Una retención no puede tener TipoFactorDR Exento."},
    {"CRP20253", "rules.pago.retencion_dr_tasa", kDoctoWithholding, "TasaOCuotaDR", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "DR", false); },
     "TasaOCuotaDR no es un valor que el catálogo c_TasaOCuota permita retener para ese ImpuestoDR y TipoFactorDR."},
    {"CRP20254", "rules.pago.retencion_dr_importe", kDoctoWithholding, "ImporteDR", nullptr,
     [](C c, E e, R) { return documentAmountWithin(c, e); },
     "ImporteDR no es BaseDR × TasaOCuotaDR dentro de la tolerancia publicada."},
    {"CRP20255", "rules.pago.traslado_dr_base", kDoctoTransfer, "BaseDR", nullptr, positive, "BaseDR debe ser mayor que cero."},
    {"CRP20256", "rules.pago.traslado_dr_impuesto", kDoctoTransfer, "ImpuestoDR", nullptr,
     [](C c, E e, R r) { return taxAllowed(c, e, r.attribute, true); },
     "ImpuestoDR no es un impuesto trasladable del catálogo c_Impuesto."},
    {"CRP20257", "rules.pago.traslado_dr_tipo_factor", kDoctoTransfer, "TipoFactorDR", table::kTipoFactor, inCatalog,
     "TipoFactorDR no es una clave del catálogo c_TipoFactor."},
    {"CRP20258", "rules.pago.traslado_dr_exento", kDoctoTransfer, "TipoFactorDR", nullptr,
     [](C, E e, R) { return textOr(e, "TipoFactorDR") != "Exento" || (!RuleContext::text(e, "TasaOCuotaDR") && !RuleContext::text(e, "ImporteDR")); },
     "Con TipoFactorDR Exento, el traslado no lleva TasaOCuotaDR ni ImporteDR."},
    {"CRP20259", "rules.pago.traslado_dr_tasa_falta", kDoctoTransfer, "TipoFactorDR", nullptr,
     [](C, E e, R) { return textOr(e, "TipoFactorDR") == "Exento" || (RuleContext::text(e, "TasaOCuotaDR") && RuleContext::text(e, "ImporteDR")); },
     "Con TipoFactorDR Tasa o Cuota, el traslado debe llevar TasaOCuotaDR e ImporteDR."},
    {"CRP20260", "rules.pago.traslado_dr_tasa", kDoctoTransfer, "TasaOCuotaDR", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "DR", true); },
     "TasaOCuotaDR no es un valor que el catálogo c_TasaOCuota permita trasladar para ese ImpuestoDR y TipoFactorDR."},
    {"CRP20261", "rules.pago.traslado_dr_importe", kDoctoTransfer, "ImporteDR", nullptr,
     [](C c, E e, R) { return documentAmountWithin(c, e); },
     "ImporteDR no es BaseDR × TasaOCuotaDR dentro de la tolerancia publicada."},
    // Impuestos del pago
    {"CRP20262", "rules.pago.retencion_p_impuesto", kPagoWithholding, "ImpuestoP", nullptr,
     [](C c, E e, R r) { return taxAllowed(c, e, r.attribute, false); },
     "ImpuestoP no es un impuesto retenible del catálogo c_Impuesto."},
    {"CRP20263", "rules.pago.retencion_p_repetida", kPagoWithholding, "ImpuestoP", nullptr,
     [](C, E e, R) { return firstOfItsTaxGroup(e, "P", false); }, "Hay más de una RetencionP del mismo ImpuestoP."},
    {"CRP20265", "rules.pago.retencion_p_importe", kPagoWithholding, "ImporteP", nullptr,
     [](C c, E e, R) { return paymentTaxMatches(c, e, "ImpuestosDR/RetencionesDR/RetencionDR", "ImporteDR", "ImporteP", false); },
     "ImporteP no es la suma de las retenciones de ese impuesto de los documentos relacionados, convertidas con su EquivalenciaDR."},
    {"CRP20268", "rules.pago.traslado_p_base", kPagoTransfer, "BaseP", nullptr,
     [](C c, E e, R) { return paymentTaxMatches(c, e, "ImpuestosDR/TrasladosDR/TrasladoDR", "BaseDR", "BaseP", true); },
     "BaseP no es la suma de las BaseDR de los documentos relacionados con el mismo impuesto, factor y tasa, convertidas con su EquivalenciaDR."},
    {"CRP20270", "rules.pago.traslado_p_impuesto", kPagoTransfer, "ImpuestoP", nullptr,
     [](C c, E e, R r) { return taxAllowed(c, e, r.attribute, true); },
     "ImpuestoP no es un impuesto trasladable del catálogo c_Impuesto."},
    {"CRP20271", "rules.pago.traslado_p_repetido", kPagoTransfer, "ImpuestoP", nullptr,
     [](C, E e, R) { return firstOfItsTaxGroup(e, "P", true); },
     "Hay más de un TrasladoP con el mismo ImpuestoP, TipoFactorP y TasaOCuotaP."},
    {"CRP20272", "rules.pago.traslado_p_tasa", kPagoTransfer, "TasaOCuotaP", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "P", true); },
     "TasaOCuotaP no es un valor que el catálogo c_TasaOCuota permita trasladar para ese ImpuestoP y TipoFactorP."},
    {"CRP20274", "rules.pago.traslado_p_importe", kPagoTransfer, "ImporteP", nullptr,
     [](C c, E e, R) { return paymentTaxMatches(c, e, "ImpuestosDR/TrasladosDR/TrasladoDR", "ImporteDR", "ImporteP", true); },
     "ImporteP no es la suma de los ImporteDR de los documentos relacionados con el mismo impuesto, factor y tasa, convertidos con su EquivalenciaDR."},
};

}  // namespace

std::span<const Rule> pagos20Rules() { return kRules; }

}  // namespace fe::validation
