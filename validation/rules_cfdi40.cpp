// The rules of CFDI 4.0 that the stamping services apply (the tax authority's "matriz de errores"
// of Anexo 20, see docs/validation.md for its version), one row each. Values the schema already
// rejects (a missing required attribute, text where a number belongs) pass here: the schema
// finding says it better.
#include "validation/amount.h"
#include "validation/rule_checks.h"

namespace fe::validation {
namespace {

using namespace checks;  // with the rows' short names: C, E, R, table

constexpr const char* kConcept = "Conceptos/Concepto";
constexpr const char* kConceptTransfer = "Conceptos/Concepto/Impuestos/Traslados/Traslado";
constexpr const char* kConceptWithholding = "Conceptos/Concepto/Impuestos/Retenciones/Retencion";
constexpr const char* kTransfer = "Impuestos/Traslados/Traslado";
constexpr const char* kWithholding = "Impuestos/Retenciones/Retencion";

bool tipoIn(C context, std::string_view kinds) {
  return !context.tipo().empty() && kinds.find(context.tipo()) != std::string_view::npos;
}

// For the regimes and uses that apply to natural persons, companies or both.
bool appliesTo(const catalogs::CatalogRow& row, std::string_view rfc) {
  return row[isCompanyRfc(rfc) ? "aplica_moral" : "aplica_fisica"] == "1";
}

bool regimeFitsPerson(C context, E element, const char* regimeName, const char* rfcName) {
  auto regime = RuleContext::text(element, regimeName);
  auto found = regime ? context.row(table::kRegimenFiscal, *regime) : std::nullopt;
  return !found || appliesTo(*found, textOr(element, rfcName));
}

bool inList(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry == item) return true;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

bool twoDigitsBetween(std::string_view value, int low, int high) {
  if (value.size() != 2 || value[0] < '0' || value[0] > '9' || value[1] < '0' || value[1] > '9') return false;
  const int number = (value[0] - '0') * 10 + (value[1] - '0');
  return number >= low && number <= high;
}

// An amount that must equal the rounding of a sum: explains the expected value on failure.
bool equalsRoundedSum(C context, E element, const char* name, int64_t sum) {
  auto declared = RuleContext::micros(element, name);
  if (!declared || *declared == roundedTo(sum, context.decimals())) return true;
  context.detail = "Se esperaba " + amountText(roundedTo(sum, context.decimals()), context.decimals()) + ".";
  return false;
}

// The concept taxes grouped under a document tax: same Impuesto and, for transfers, same
// TipoFactor and TasaOCuota.
int64_t groupSum(C context, E documentTax, const char* conceptPath, const char* name, bool byFactorAndRate) {
  int64_t sum = 0;
  for (E tax : RuleContext::children(context.root(), conceptPath))
    if (sameTaxGroup(tax, "", documentTax, "", byFactorAndRate)) sum += RuleContext::micros(tax, name).value_or(0);
  return sum;
}

bool conceptAmountWithinLimits(C context, E element) {
  auto quantity = RuleContext::micros(element, "Cantidad");
  auto price = RuleContext::micros(element, "ValorUnitario");
  auto amount = RuleContext::micros(element, "Importe");
  if (!quantity || !price || !amount) return true;
  return withinProductLimits(*amount, {*quantity, RuleContext::decimalsOfAttribute(element, "Cantidad")},
                             {*price, RuleContext::decimalsOfAttribute(element, "ValorUnitario")}, context.decimals(),
                             context.detail);
}

bool taxIdentityMatchesCountry(C context, E receptor) {
  auto id = RuleContext::text(receptor, "NumRegIdTrib");
  auto country = RuleContext::text(receptor, "ResidenciaFiscal");
  auto row = id && country ? context.row(table::kPais, *country) : std::nullopt;
  const std::string pattern = row ? std::string((*row)["patron_identidad_tributaria"]) : std::string();
  if (pattern.empty()) return true;
  return matchesPattern(*id, pattern);
}

const Rule kRules[] = {
    // Comprobante
    {"CFDI40103", "rules.comprobante.forma_pago_sobra", "", "FormaPago", nullptr,
     [](C c, E e, R r) { return !tipoIn(c, "TP") || absent(c, e, r); },
     "FormaPago no debe existir en un comprobante de traslado (T) ni de pago (P)."},
    {"CFDI40104", "rules.comprobante.forma_pago", "", "FormaPago", table::kFormaPago, inCatalog,
     "FormaPago no es una clave del catálogo c_FormaPago vigente en la Fecha del comprobante."},
    {"CFDI40105", "rules.comprobante.forma_pago_ppd", "", "FormaPago", nullptr,
     [](C, E e, R) {
       return textOr(e, "MetodoPago") != "PPD" || !RuleContext::text(e, "FormaPago") || textOr(e, "FormaPago") == "99";
     },
     "Con MetodoPago PPD (pago en parcialidades o diferido), FormaPago debe ser \"99\" (por definir)."},
    {"CFDI40109", "rules.comprobante.subtotal_cero", "", "SubTotal", nullptr,
     [](C c, E e, R) { return !tipoIn(c, "TP") || RuleContext::micros(e, "SubTotal").value_or(0) == 0; },
     "En un comprobante de traslado (T) o de pago (P), SubTotal debe ser cero."},
    {"CFDI40110", "rules.comprobante.descuento_mayor", "", "Descuento", nullptr,
     [](C, E e, R) {
       return RuleContext::micros(e, "Descuento").value_or(0) <= RuleContext::micros(e, "SubTotal").value_or(0);
     },
     "Descuento no puede ser mayor que SubTotal."},
    {"CFDI40113", "rules.comprobante.moneda", "", "Moneda", table::kMoneda, inCatalog,
     "Moneda no es una clave del catálogo c_Moneda vigente en la Fecha del comprobante."},
    {"CFDI40114", "rules.comprobante.tipo_cambio_mxn", "", "TipoCambio", nullptr,
     [](C, E e, R) {
       return textOr(e, "Moneda") != "MXN" || !RuleContext::text(e, "TipoCambio") ||
              RuleContext::micros(e, "TipoCambio") == 1000000;
     },
     "Con Moneda MXN, TipoCambio se omite o vale \"1\"."},
    {"CFDI40115", "rules.comprobante.tipo_cambio_falta", "", "TipoCambio", nullptr,
     [](C, E e, R) {
       const auto m = RuleContext::text(e, "Moneda");
       return !m || *m == "MXN" || *m == "XXX" || RuleContext::text(e, "TipoCambio").has_value();
     },
     "Con una Moneda distinta de MXN y de XXX, TipoCambio es obligatorio."},
    {"CFDI40116", "rules.comprobante.tipo_cambio_xxx", "", "TipoCambio", nullptr,
     [](C c, E e, R r) { return textOr(e, "Moneda") != "XXX" || absent(c, e, r); },
     "Con Moneda XXX (sin moneda), TipoCambio no debe existir."},
    {"CFDI40121", "rules.comprobante.tipo", "", "TipoDeComprobante", table::kTipoDeComprobante, inCatalog,
     "TipoDeComprobante no es una clave del catálogo c_TipoDeComprobante (I, E, T, N o P)."},
    {"CFDI40122", "rules.comprobante.exportacion_cce", "", "Exportacion", nullptr,
     [](C c, E e, R) {
       return textOr(e, "Exportacion") != "02" || RuleContext::child(c.root(), "Complemento/ComercioExterior");
     },
     "Con Exportacion \"02\" (definitiva con clave A1), el comprobante debe llevar el complemento de comercio "
     "exterior."},
    {"CFDI40123", "rules.comprobante.exportacion", "", "Exportacion", table::kExportacion, inCatalog,
     "Exportacion no es una clave del catálogo c_Exportacion vigente en la Fecha del comprobante."},
    {"CFDI40124", "rules.comprobante.metodo_pago", "", "MetodoPago", table::kMetodoPago, inCatalog,
     "MetodoPago no es una clave del catálogo c_MetodoPago (PUE o PPD)."},
    {"CFDI40125", "rules.comprobante.metodo_pago_sobra", "", "MetodoPago", nullptr,
     [](C c, E e, R r) { return !tipoIn(c, "TP") || absent(c, e, r); },
     "MetodoPago no debe existir en un comprobante de traslado (T) ni de pago (P)."},
    {"CFDI40126", "rules.comprobante.lugar_expedicion", "", "LugarExpedicion", table::kCodigoPostal,
     inCatalogOrWellFormed, "LugarExpedicion no es un código postal del catálogo c_CodigoPostal."},
    // InformacionGlobal
    {"CFDI40131", "rules.global.periodicidad", "InformacionGlobal", "Periodicidad", table::kPeriodicidad, inCatalog,
     "Periodicidad no es una clave del catálogo c_Periodicidad."},
    {"CFDI40133", "rules.global.meses", "InformacionGlobal", "Meses", table::kMeses, inCatalog,
     "Meses no es una clave del catálogo c_Meses."},
    {"CFDI40134", "rules.global.meses_mensuales", "InformacionGlobal", "Meses", nullptr,
     [](C, E e, R) { return textOr(e, "Periodicidad") == "05" || twoDigitsBetween(textOr(e, "Meses"), 1, 12); },
     "Con una Periodicidad distinta de \"05\" (bimestral), Meses debe ser un mes, de \"01\" a \"12\"."},
    {"CFDI40135", "rules.global.meses_bimestrales", "InformacionGlobal", "Meses", nullptr,
     [](C, E e, R) { return textOr(e, "Periodicidad") != "05" || twoDigitsBetween(textOr(e, "Meses"), 13, 18); },
     "Con Periodicidad \"05\" (bimestral), Meses debe ser un bimestre, de \"13\" a \"18\"."},
    {"CFDI40136", "rules.global.anio", "InformacionGlobal", "Año", nullptr,
     [](C c, E e, R) {
       const std::string year = textOr(e, "Año");
       if (c.fecha().size() < 4 || year.size() != 4) return true;
       const int of = std::atoi(year.c_str()), at = std::atoi(c.fecha().substr(0, 4).c_str());
       return of == at || of == at - 1;
     },
     "Año debe ser el de la Fecha del comprobante o el anterior."},
    // CfdiRelacionados
    {"CFDI40137", "rules.relacionados.tipo_relacion", "CfdiRelacionados", "TipoRelacion", table::kTipoRelacion,
     inCatalog, "TipoRelacion no es una clave del catálogo c_TipoRelacion vigente en la Fecha del comprobante."},
    // Emisor
    {"CFDI40140", "rules.emisor.regimen", "Emisor", "RegimenFiscal", table::kRegimenFiscal, inCatalog,
     "RegimenFiscal no es una clave del catálogo c_RegimenFiscal vigente en la Fecha del comprobante."},
    {"CFDI40141", "rules.emisor.regimen_persona", "Emisor", "RegimenFiscal", nullptr,
     [](C c, E e, R) { return regimeFitsPerson(c, e, "RegimenFiscal", "Rfc"); },
     "RegimenFiscal no corresponde al tipo de persona del RFC del emisor (física con 13 caracteres, moral con 12)."},
    // Receptor
    {"CFDI40149", "rules.receptor.domicilio_generico", "Receptor", "DomicilioFiscalReceptor", nullptr,
     [](C c, E e, R) {
       return !isGenericRfc(textOr(e, "Rfc")) ||
              textOr(e, "DomicilioFiscalReceptor") == textOr(c.root(), "LugarExpedicion");
     },
     "Con un RFC genérico, DomicilioFiscalReceptor debe ser igual a LugarExpedicion."},
    {"CFDI40150", "rules.receptor.residencia", "Receptor", "ResidenciaFiscal", table::kPais, inCatalog,
     "ResidenciaFiscal no es una clave del catálogo c_Pais."},
    {"CFDI40151", "rules.receptor.residencia_sobra", "Receptor", "ResidenciaFiscal", nullptr,
     [](C c, E e, R r) { return textOr(e, "Rfc") == "XEXX010101000" || absent(c, e, r); },
     "ResidenciaFiscal solo existe con el RFC genérico de extranjeros (XEXX010101000)."},
    {"CFDI40152", "rules.receptor.residencia_mex", "Receptor", "ResidenciaFiscal", nullptr,
     [](C, E e, R) { return textOr(e, "ResidenciaFiscal") != "MEX"; },
     "ResidenciaFiscal no puede ser \"MEX\": es el país de residencia de un receptor extranjero."},
    {"CFDI40154", "rules.receptor.num_reg_id_trib_sobra", "Receptor", "NumRegIdTrib", nullptr,
     [](C c, E e, R r) { return textOr(e, "Rfc") == "XEXX010101000" || absent(c, e, r); },
     "NumRegIdTrib solo existe con el RFC genérico de extranjeros (XEXX010101000)."},
    {"CFDI40156", "rules.receptor.num_reg_id_trib", "Receptor", "NumRegIdTrib", nullptr,
     [](C c, E e, R) { return taxIdentityMatchesCountry(c, e); },
     "NumRegIdTrib no tiene la forma del registro de identidad tributaria del país de ResidenciaFiscal (c_Pais)."},
    {"CFDI40157", "rules.receptor.regimen", "Receptor", "RegimenFiscalReceptor", table::kRegimenFiscal, inCatalog,
     "RegimenFiscalReceptor no es una clave del catálogo c_RegimenFiscal vigente en la Fecha del comprobante."},
    {"CFDI40158", "rules.receptor.regimen_persona", "Receptor", "RegimenFiscalReceptor", nullptr,
     [](C c, E e, R) { return regimeFitsPerson(c, e, "RegimenFiscalReceptor", "Rfc"); },
     "RegimenFiscalReceptor no corresponde al tipo de persona del RFC del receptor (física con 13 caracteres, moral "
     "con 12)."},
    {"CFDI40160", "rules.receptor.uso_cfdi", "Receptor", "UsoCFDI", table::kUsoCfdi, inCatalog,
     "UsoCFDI no es una clave del catálogo c_UsoCFDI vigente en la Fecha del comprobante."},
    {"CFDI40161", "rules.receptor.uso_cfdi_regimen", "Receptor", "UsoCFDI", nullptr,
     [](C c, E e, R) {
       auto use = RuleContext::text(e, "UsoCFDI");
       auto row = use ? c.row(table::kUsoCfdi, *use) : std::nullopt;
       return !row || (appliesTo(*row, textOr(e, "Rfc")) &&
                       inList((*row)["regimenes_fiscales_receptores"], textOr(e, "RegimenFiscalReceptor")));
     },
     "UsoCFDI no corresponde al tipo de persona del receptor ni a su RegimenFiscalReceptor según el catálogo "
     "c_UsoCFDI."},
    // Concepto
    {"CFDI40162", "rules.concepto.clave_prod_serv", kConcept, "ClaveProdServ", table::kClaveProdServ,
     inCatalogOrWellFormed, "ClaveProdServ no es una clave del catálogo c_ClaveProdServ."},
    {"CFDI40165", "rules.concepto.clave_unidad", kConcept, "ClaveUnidad", table::kClaveUnidad, inCatalog,
     "ClaveUnidad no es una clave del catálogo c_ClaveUnidad vigente en la Fecha del comprobante."},
    {"CFDI40166", "rules.concepto.valor_unitario", kConcept, "ValorUnitario", nullptr,
     [](C c, E e, R r) { return !tipoIn(c, "IEN") || positive(c, e, r); },
     "En un comprobante de ingreso, egreso o nómina, ValorUnitario debe ser mayor que cero."},
    {"CFDI40167", "rules.concepto.importe", kConcept, "Importe", nullptr,
     [](C c, E e, R) { return conceptAmountWithinLimits(c, e); },
     "Importe no es Cantidad × ValorUnitario dentro de la tolerancia publicada."},
    {"CFDI40168", "rules.concepto.descuento_decimales", kConcept, "Descuento", nullptr,
     [](C, E e, R) {
       return !RuleContext::text(e, "Descuento") ||
              RuleContext::decimalsOfAttribute(e, "Descuento") <= RuleContext::decimalsOfAttribute(e, "Importe");
     },
     "Descuento del concepto tiene más decimales que su Importe."},
    {"CFDI40169", "rules.concepto.descuento_mayor", kConcept, "Descuento", nullptr,
     [](C, E e, R) {
       return RuleContext::micros(e, "Descuento").value_or(0) <= RuleContext::micros(e, "Importe").value_or(0);
     },
     "Descuento del concepto no puede ser mayor que su Importe."},
    {"CFDI40170", "rules.concepto.objeto_imp", kConcept, "ObjetoImp", table::kObjetoImp, inCatalog,
     "ObjetoImp no es una clave del catálogo c_ObjetoImp vigente en la Fecha del comprobante."},
    {"CFDI40171", "rules.concepto.impuestos_faltan", kConcept, "ObjetoImp", nullptr,
     [](C, E e, R) { return textOr(e, "ObjetoImp") != "02" || RuleContext::child(e, "Impuestos"); },
     "Con ObjetoImp \"02\" (sí objeto de impuesto), el concepto debe llevar el nodo Impuestos."},
    {"CFDI40172", "rules.concepto.impuestos_sobran", kConcept, "ObjetoImp", nullptr,
     [](C, E e, R) {
       const std::string o = textOr(e, "ObjetoImp");
       return !(o == "01" || o == "03" || o == "04" || o == "05") || !RuleContext::child(e, "Impuestos");
     },
     "Con ObjetoImp \"01\", \"03\", \"04\" o \"05\", el concepto no debe llevar el nodo Impuestos."},
    {"CFDI40173", "rules.concepto.impuestos_vacios", "Conceptos/Concepto/Impuestos", nullptr, nullptr,
     [](C, E e, R) { return RuleContext::child(e, "Traslados") || RuleContext::child(e, "Retenciones"); },
     "El nodo Impuestos del concepto debe llevar Traslados o Retenciones."},
    // Concepto: traslados
    {"CFDI40174", "rules.concepto.traslado_base", kConceptTransfer, "Base", nullptr, positive,
     "Base del traslado debe ser mayor que cero."},
    {"CFDI40175", "rules.concepto.traslado_impuesto", kConceptTransfer, "Impuesto", nullptr,
     [](C c, E e, R) { return taxAllowed(c, e, "Impuesto", true); },
     "Impuesto del traslado no es un impuesto trasladable del catálogo c_Impuesto (002 IVA, 003 IEPS)."},
    {"CFDI40176", "rules.concepto.traslado_tipo_factor", kConceptTransfer, "TipoFactor", table::kTipoFactor, inCatalog,
     "TipoFactor no es una clave del catálogo c_TipoFactor."},
    {"CFDI40177", "rules.concepto.traslado_exento", kConceptTransfer, "TipoFactor", nullptr,
     [](C, E e, R) {
       return textOr(e, "TipoFactor") != "Exento" ||
              (!RuleContext::text(e, "TasaOCuota") && !RuleContext::text(e, "Importe"));
     },
     "Con TipoFactor Exento, el traslado no lleva TasaOCuota ni Importe."},
    {"CFDI40178", "rules.concepto.traslado_tasa_falta", kConceptTransfer, "TipoFactor", nullptr,
     [](C, E e, R) {
       return textOr(e, "TipoFactor") == "Exento" ||
              (RuleContext::text(e, "TasaOCuota") && RuleContext::text(e, "Importe"));
     },
     "Con TipoFactor Tasa o Cuota, el traslado debe llevar TasaOCuota e Importe."},
    {"CFDI40179", "rules.concepto.traslado_tasa", kConceptTransfer, "TasaOCuota", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "", true); },
     "TasaOCuota no es un valor que el catálogo c_TasaOCuota permita trasladar para ese Impuesto y TipoFactor."},
    {"CFDI40180", "rules.concepto.traslado_importe", kConceptTransfer, "Importe", nullptr,
     [](C c, E e, R) { return taxWithinLimits(e, "", c.decimals(), c.detail); },
     "Importe del traslado no es Base × TasaOCuota dentro de la tolerancia publicada."},
    // Concepto: retenciones
    {"CFDI40181", "rules.concepto.retencion_base", kConceptWithholding, "Base", nullptr, positive,
     "Base de la retención debe ser mayor que cero."},
    {"CFDI40182", "rules.concepto.retencion_impuesto", kConceptWithholding, "Impuesto", nullptr,
     [](C c, E e, R) { return taxAllowed(c, e, "Impuesto", false); },
     "Impuesto de la retención no es un impuesto retenible del catálogo c_Impuesto (001 ISR, 002 IVA, 003 IEPS)."},
    {"CFDI40183", "rules.concepto.retencion_tipo_factor", kConceptWithholding, "TipoFactor", table::kTipoFactor,
     inCatalog, "TipoFactor no es una clave del catálogo c_TipoFactor."},
    {"CFDI40184", "rules.concepto.retencion_exenta", kConceptWithholding, "TipoFactor", nullptr,
     [](C, E e, R) { return textOr(e, "TipoFactor") != "Exento"; }, "Una retención no puede tener TipoFactor Exento."},
    {"CFDI40185", "rules.concepto.retencion_tasa", kConceptWithholding, "TasaOCuota", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "", false); },
     "TasaOCuota no es un valor que el catálogo c_TasaOCuota permita retener para ese Impuesto y TipoFactor."},
    {"CFDI40186", "rules.concepto.retencion_importe", kConceptWithholding, "Importe", nullptr,
     [](C c, E e, R) { return taxWithinLimits(e, "", c.decimals(), c.detail); },
     "Importe de la retención no es Base × TasaOCuota dentro de la tolerancia publicada."},
    // Concepto: a cuenta de terceros y partes
    {"CFDI40188", "rules.terceros.rfc", "Conceptos/Concepto/ACuentaTerceros", "RfcACuentaTerceros", nullptr,
     [](C c, E e, R) {
       return textOr(e, "RfcACuentaTerceros") != textOr(RuleContext::child(c.root(), "Emisor"), "Rfc");
     },
     "RfcACuentaTerceros no puede ser el RFC del emisor."},
    {"CFDI40191", "rules.terceros.regimen", "Conceptos/Concepto/ACuentaTerceros", "RegimenFiscalACuentaTerceros",
     table::kRegimenFiscal, inCatalog,
     "RegimenFiscalACuentaTerceros no es una clave del catálogo c_RegimenFiscal vigente en la Fecha del comprobante."},
    {"CFDI40196", "rules.parte.clave_prod_serv", "Conceptos/Concepto/Parte", "ClaveProdServ", table::kClaveProdServ,
     inCatalogOrWellFormed, "ClaveProdServ de la parte no es una clave del catálogo c_ClaveProdServ."},
    {"CFDI40197", "rules.parte.valor_unitario", "Conceptos/Concepto/Parte", "ValorUnitario", nullptr, positive,
     "ValorUnitario de la parte debe ser mayor que cero."},
    {"CFDI40198", "rules.parte.importe", "Conceptos/Concepto/Parte", "Importe", nullptr,
     [](C c, E e, R) { return conceptAmountWithinLimits(c, e); },
     "Importe de la parte no es Cantidad × ValorUnitario dentro de la tolerancia publicada."},
    // Impuestos del comprobante
    {"CFDI40201", "rules.impuestos.sobran", "Impuestos", nullptr, nullptr, [](C c, E, R) { return !tipoIn(c, "TP"); },
     "Un comprobante de traslado (T) o de pago (P) no lleva el nodo Impuestos."},
    {"CFDI40207", "rules.impuestos.retencion_impuesto", kWithholding, "Impuesto", nullptr,
     [](C c, E e, R) { return taxAllowed(c, e, "Impuesto", false); },
     "Impuesto de la retención no es un impuesto retenible del catálogo c_Impuesto."},
    {"CFDI40208", "rules.impuestos.retencion_repetida", kWithholding, "Impuesto", nullptr,
     [](C, E e, R) { return firstOfItsTaxGroup(e, "", false); },
     "Hay más de una retención del mismo Impuesto: se registra una por impuesto."},
    {"CFDI40210", "rules.impuestos.retencion_decimales", kWithholding, "Importe", nullptr, withinCurrencyDecimals,
     "Importe de la retención tiene más decimales de los que admite la moneda."},
    {"CFDI40211", "rules.impuestos.retencion_agrupada", kWithholding, "Importe", nullptr,
     [](C c, E e,
        R) { return equalsRoundedSum(c, e, "Importe", groupSum(c, e, kConceptWithholding, "Importe", false)); },
     "Importe de la retención no es el redondeo de la suma de las retenciones de ese Impuesto en los conceptos."},
    {"CFDI40214", "rules.impuestos.traslado_base_decimales", kTransfer, "Base", nullptr, withinCurrencyDecimals,
     "Base del traslado tiene más decimales de los que admite la moneda."},
    {"CFDI40215", "rules.impuestos.traslado_base_agrupada", kTransfer, "Base", nullptr,
     [](C c, E e, R) { return equalsRoundedSum(c, e, "Base", groupSum(c, e, kConceptTransfer, "Base", true)); },
     "Base del traslado no es el redondeo de la suma de las bases de los traslados de los conceptos con el mismo "
     "Impuesto, TipoFactor y TasaOCuota."},
    {"CFDI40217", "rules.impuestos.traslado_impuesto", kTransfer, "Impuesto", nullptr,
     [](C c, E e, R) { return taxAllowed(c, e, "Impuesto", true); },
     "Impuesto del traslado no es un impuesto trasladable del catálogo c_Impuesto."},
    {"CFDI40218", "rules.impuestos.traslado_repetido", kTransfer, "Impuesto", nullptr,
     [](C, E e, R) { return firstOfItsTaxGroup(e, "", true); },
     "Hay más de un traslado con el mismo Impuesto, TipoFactor y TasaOCuota: se registra uno por combinación."},
    {"CFDI40219", "rules.impuestos.traslado_tasa", kTransfer, "TasaOCuota", nullptr,
     [](C c, E e, R) { return allowedRate(c, e, "", true); },
     "TasaOCuota no es un valor que el catálogo c_TasaOCuota permita trasladar para ese Impuesto y TipoFactor."},
    {"CFDI40220", "rules.impuestos.traslado_decimales", kTransfer, "Importe", nullptr, withinCurrencyDecimals,
     "Importe del traslado tiene más decimales de los que admite la moneda."},
    {"CFDI40221", "rules.impuestos.traslado_agrupado", kTransfer, "Importe", nullptr,
     [](C c, E e, R) { return equalsRoundedSum(c, e, "Importe", groupSum(c, e, kConceptTransfer, "Importe", true)); },
     "Importe del traslado no es el redondeo de la suma de los importes de los traslados de los conceptos con el mismo "
     "Impuesto, TipoFactor y TasaOCuota."},
};

}  // namespace

std::span<const Rule> cfdi40Rules() { return kRules; }

}  // namespace fe::validation
