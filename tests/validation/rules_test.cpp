// The published rules, one case each: a valid stamped sample with the rule broken yields the
// rule's finding (official code, our code, place), and the nearest valid change of the same
// value does not. The samples themselves and the bundled 4.0 examples pass every rule.
#include "seal_test_support.h"
#include "catalogs/catalog_database.h"
#include "catalogs/catalog_location.h"
#include "validation/rule_table.h"
#include "validation/validate_document.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace fe::test;
using fe::validation::Findings;

constexpr const char* F = "cfdi40_factura.xml";             // global invoice, IVA 16 %, third party, part
constexpr const char* FC = "cfdi40_factura_conceptos.xml";  // PPD, discounts, ISR withheld, company receiver
constexpr const char* N = "cfdi40_nomina.xml";
constexpr const char* NI = "cfdi40_nomina_incapacidades.xml";  // overtime, disability, its deduction
// The payroll example as the generator saves it (unsealed): issuer's own resources, subcontracting,
// separation, retirement, shares, other payments.
constexpr const char* NG = "../../tests/generator/golden/nomina40.saved.xml";
constexpr const char* P = "cfdi40_pago.xml";
constexpr const char* PD = "cfdi40_pago_dolares.xml";  // USD payment of USD and MXN documents

using Edits = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* official;
  const char* sample;
  Edits broken;
  Edits valid;        // the nearest valid document (no edits: the sample itself)
  const char* place;  // the end of the finding's place
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.official << " on " << fs::path(c.sample).filename().string(); }

std::string edited(const char* sample, const Edits& edits) {
  std::string xml = readFile(kSamples / sample);
  for (const auto& [from, to] : edits) {
    const size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << sample << ": " << from;
    if (at != std::string::npos) xml.replace(at, from.size(), to);
  }
  return xml;
}

std::string listed(const Findings& findings) {
  std::string text;
  for (const auto& f : findings) text += "[" + f.code + " " + f.official + "] " + f.place + ": " + f.message + "\n";
  return text;
}

const fe::validation::Finding* withOfficial(const Findings& findings, const std::string& official) {
  for (const auto& f : findings)
    if (f.official == official) return &f;
  return nullptr;
}

const std::string kConceptTaxes =
    "<cfdi:Traslado Base=\"1000.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"160.00\"/>";
const std::string kPaymentConcept =
    "<cfdi:Concepto ClaveProdServ=\"84111506\" Cantidad=\"1\" ClaveUnidad=\"ACT\" Descripcion=\"Pago\" "
    "ValorUnitario=\"0\" Importe=\"0\" ObjetoImp=\"01\"/>";

// One row per rule, kept one case to a line or two for reading down the codes.
// clang-format off
const Case kCases[] = {
    // Comprobante
    {"CFDI40102", F, {{"Folio=\"501\"", "Folio=\"502\""}}, {}, "/cfdi:Comprobante/@Sello"},
    {"CFDI40103", F, {{"TipoDeComprobante=\"I\"", "TipoDeComprobante=\"T\""}},
     {{"TipoDeComprobante=\"I\"", "TipoDeComprobante=\"T\""}, {" FormaPago=\"03\"", ""}}, "/cfdi:Comprobante/@FormaPago"},
    {"CFDI40104", F, {{"FormaPago=\"03\"", "FormaPago=\"98\""}}, {{"FormaPago=\"03\"", "FormaPago=\"28\""}}, "/@FormaPago"},
    {"CFDI40105", FC, {{"FormaPago=\"99\"", "FormaPago=\"03\""}}, {}, "/cfdi:Comprobante/@FormaPago"},
    {"CFDI40107", F, {{"SubTotal=\"1000.00\"", "SubTotal=\"1000.001\""}}, {}, "/cfdi:Comprobante/@SubTotal"},
    {"CFDI40108", F, {{"SubTotal=\"1000.00\"", "SubTotal=\"1001.00\""}}, {}, "/cfdi:Comprobante/@SubTotal"},
    {"CFDI40109", P, {{"SubTotal=\"0\"", "SubTotal=\"10\""}}, {}, "/cfdi:Comprobante/@SubTotal"},
    {"CFDI40110", FC, {{"Descuento=\"3700.00\"", "Descuento=\"50000.00\""}}, {{"Descuento=\"3700.00\"", "Descuento=\"49000.00\""}},
     "/cfdi:Comprobante/@Descuento"},
    {"CFDI40112", FC, {{"Descuento=\"3700.00\"", "Descuento=\"3700.001\""}}, {}, "/cfdi:Comprobante/@Descuento"},
    {"CFDI40113", F, {{"Moneda=\"MXN\"", "Moneda=\"ABC\""}}, {{"Moneda=\"MXN\"", "Moneda=\"USD\" TipoCambio=\"17.5\""}},
     "/cfdi:Comprobante/@Moneda"},
    {"CFDI40114", F, {{"Moneda=\"MXN\"", "Moneda=\"MXN\" TipoCambio=\"2\""}}, {{"Moneda=\"MXN\"", "Moneda=\"MXN\" TipoCambio=\"1\""}},
     "/cfdi:Comprobante/@TipoCambio"},
    {"CFDI40115", F, {{"Moneda=\"MXN\"", "Moneda=\"USD\""}}, {{"Moneda=\"MXN\"", "Moneda=\"USD\" TipoCambio=\"17.5\""}},
     "/cfdi:Comprobante/@TipoCambio"},
    {"CFDI40116", P, {{"Moneda=\"XXX\"", "Moneda=\"XXX\" TipoCambio=\"1\""}}, {}, "/cfdi:Comprobante/@TipoCambio"},
    {"CFDI40119", F, {{" Total=\"1160.00\"", " Total=\"1161.00\""}}, {}, "/cfdi:Comprobante/@Total"},
    {"CFDI40121", F, {{"TipoDeComprobante=\"I\"", "TipoDeComprobante=\"Z\""}}, {{"TipoDeComprobante=\"I\"", "TipoDeComprobante=\"E\""}},
     "/cfdi:Comprobante/@TipoDeComprobante"},
    {"CFDI40122", F, {{"Exportacion=\"01\"", "Exportacion=\"02\""}}, {{"Exportacion=\"01\"", "Exportacion=\"03\""}},
     "/cfdi:Comprobante/@Exportacion"},
    {"CFDI40123", F, {{"Exportacion=\"01\"", "Exportacion=\"09\""}}, {{"Exportacion=\"01\"", "Exportacion=\"04\""}},
     "/cfdi:Comprobante/@Exportacion"},
    {"CFDI40124", F, {{"MetodoPago=\"PUE\"", "MetodoPago=\"PDD\""}}, {{"MetodoPago=\"PUE\"", "MetodoPago=\"PPD\""}},
     "/cfdi:Comprobante/@MetodoPago"},
    {"CFDI40125", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" MetodoPago=\"PUE\""}}, {}, "/cfdi:Comprobante/@MetodoPago"},
    {"CFDI40126", F, {{"LugarExpedicion=\"44100\"", "LugarExpedicion=\"4410\""}},
     {{"LugarExpedicion=\"44100\"", "LugarExpedicion=\"44101\""}}, "/cfdi:Comprobante/@LugarExpedicion"},
    // InformacionGlobal
    {"CFDI40131", F, {{"Periodicidad=\"04\"", "Periodicidad=\"09\""}}, {{"Periodicidad=\"04\"", "Periodicidad=\"01\""}},
     "/cfdi:InformacionGlobal/@Periodicidad"},
    {"CFDI40133", F, {{"Meses=\"02\"", "Meses=\"19\""}}, {{"Meses=\"02\"", "Meses=\"12\""}}, "/cfdi:InformacionGlobal/@Meses"},
    {"CFDI40134", F, {{"Meses=\"02\"", "Meses=\"14\""}}, {{"Meses=\"02\"", "Meses=\"12\""}}, "/cfdi:InformacionGlobal/@Meses"},
    {"CFDI40135", F, {{"Periodicidad=\"04\"", "Periodicidad=\"05\""}},
     {{"Periodicidad=\"04\"", "Periodicidad=\"05\""}, {"Meses=\"02\"", "Meses=\"13\""}}, "/cfdi:InformacionGlobal/@Meses"},
    {"CFDI40136", F, {{"Año=\"2023\"", "Año=\"2021\""}}, {{"Año=\"2023\"", "Año=\"2022\""}}, "/cfdi:InformacionGlobal/@Año"},
    {"CFDI40137", F, {{"TipoRelacion=\"04\"", "TipoRelacion=\"99\""}}, {{"TipoRelacion=\"04\"", "TipoRelacion=\"01\""}},
     "/@TipoRelacion"},
    // Emisor
    {"CFDI40140", F, {{" RegimenFiscal=\"601\"", " RegimenFiscal=\"600\""}}, {{" RegimenFiscal=\"601\"", " RegimenFiscal=\"603\""}},
     "/cfdi:Emisor/@RegimenFiscal"},
    {"CFDI40141", F, {{" RegimenFiscal=\"601\"", " RegimenFiscal=\"612\""}}, {}, "/cfdi:Emisor/@RegimenFiscal"},
    // Receptor
    {"CFDI40149", F, {{"DomicilioFiscalReceptor=\"44100\"", "DomicilioFiscalReceptor=\"44101\""}}, {},
     "/cfdi:Receptor/@DomicilioFiscalReceptor"},
    {"CFDI40150", FC, {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"XYZ\""}},
     {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"USA\""}}, "/cfdi:Receptor/@ResidenciaFiscal"},
    {"CFDI40151", FC, {{"Rfc=\"URE180429TM6\"", "Rfc=\"URE180429TM6\" ResidenciaFiscal=\"USA\""}},
     {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"USA\""}}, "/cfdi:Receptor/@ResidenciaFiscal"},
    {"CFDI40152", FC, {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"MEX\""}},
     {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"CAN\""}}, "/cfdi:Receptor/@ResidenciaFiscal"},
    {"CFDI40154", FC, {{"Rfc=\"URE180429TM6\"", "Rfc=\"URE180429TM6\" NumRegIdTrib=\"123456789\""}},
     {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"USA\" NumRegIdTrib=\"123456789\""}},
     "/cfdi:Receptor/@NumRegIdTrib"},
    {"CFDI40156", FC, {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"USA\" NumRegIdTrib=\"12345\""}},
     {{"Rfc=\"URE180429TM6\"", "Rfc=\"XEXX010101000\" ResidenciaFiscal=\"USA\" NumRegIdTrib=\"123456789\""}},
     "/cfdi:Receptor/@NumRegIdTrib"},
    {"CFDI40157", F, {{"RegimenFiscalReceptor=\"616\"", "RegimenFiscalReceptor=\"699\""}},
     {{"RegimenFiscalReceptor=\"616\"", "RegimenFiscalReceptor=\"605\""}}, "/cfdi:Receptor/@RegimenFiscalReceptor"},
    {"CFDI40158", FC, {{"RegimenFiscalReceptor=\"601\"", "RegimenFiscalReceptor=\"605\""}},
     {{"RegimenFiscalReceptor=\"601\"", "RegimenFiscalReceptor=\"603\""}}, "/cfdi:Receptor/@RegimenFiscalReceptor"},
    {"CFDI40160", F, {{"UsoCFDI=\"S01\"", "UsoCFDI=\"P01\""}}, {{"UsoCFDI=\"S01\"", "UsoCFDI=\"G03\""}}, "/cfdi:Receptor/@UsoCFDI"},
    {"CFDI40161", F, {{"UsoCFDI=\"S01\"", "UsoCFDI=\"G03\""}}, {}, "/cfdi:Receptor/@UsoCFDI"},
    // Concepto
    {"CFDI40162", F, {{"ClaveProdServ=\"01010101\"", "ClaveProdServ=\"0101010\""}},
     {{"ClaveProdServ=\"01010101\"", "ClaveProdServ=\"43211902\""}}, "/cfdi:Concepto/@ClaveProdServ"},
    {"CFDI40165", F, {{"ClaveUnidad=\"H87\"", "ClaveUnidad=\"HXX\""}}, {{"ClaveUnidad=\"H87\"", "ClaveUnidad=\"E48\""}},
     "/cfdi:Concepto/@ClaveUnidad"},
    {"CFDI40166", F, {{"ValorUnitario=\"250.00\"", "ValorUnitario=\"0\""}}, {{"ValorUnitario=\"250.00\"", "ValorUnitario=\"0.01\""}},
     "/cfdi:Concepto/@ValorUnitario"},
    // 4 × 250.00 may be off by half a unit of each factor: 3.5 × 249.995 to 4.5 × 250.005 (1125.0225,
    // rounded up to 1125.03).
    {"CFDI40167", F, {{"Importe=\"1000.00\"", "Importe=\"1125.04\""}}, {{"Importe=\"1000.00\"", "Importe=\"1125.03\""}},
     "/cfdi:Concepto/@Importe"},
    {"CFDI40168", FC, {{"Descuento=\"2500.00\"", "Descuento=\"2500.001\""}}, {{"Descuento=\"2500.00\"", "Descuento=\"2500.5\""}},
     "/cfdi:Concepto[1]/@Descuento"},
    {"CFDI40169", FC, {{"Descuento=\"2500.00\"", "Descuento=\"25000.01\""}}, {{"Descuento=\"2500.00\"", "Descuento=\"25000.00\""}},
     "/cfdi:Concepto[1]/@Descuento"},
    {"CFDI40170", F, {{"ObjetoImp=\"02\"", "ObjetoImp=\"09\""}}, {}, "/cfdi:Concepto/@ObjetoImp"},
    {"CFDI40171", N, {{"ObjetoImp=\"01\"", "ObjetoImp=\"02\""}}, {{"ObjetoImp=\"01\"", "ObjetoImp=\"03\""}}, "/cfdi:Concepto/@ObjetoImp"},
    {"CFDI40172", F, {{"ObjetoImp=\"02\"", "ObjetoImp=\"01\""}}, {}, "/cfdi:Concepto/@ObjetoImp"},
    {"CFDI40173", F, {{"<cfdi:Traslados>", "<cfdi:Otros>"}, {"</cfdi:Traslados>", "</cfdi:Otros>"}}, {},
     "/cfdi:Concepto/cfdi:Impuestos"},
    // Concepto: traslado
    {"CFDI40174", F, {{"Base=\"1000.00\"", "Base=\"0\""}}, {{"Base=\"1000.00\"", "Base=\"999.99\""}}, "/cfdi:Traslado/@Base"},
    {"CFDI40175", F, {{"Impuesto=\"002\"", "Impuesto=\"001\""}}, {{"Impuesto=\"002\"", "Impuesto=\"003\""}}, "/cfdi:Traslado/@Impuesto"},
    {"CFDI40176", F, {{"TipoFactor=\"Tasa\"", "TipoFactor=\"Tasas\""}}, {{"TipoFactor=\"Tasa\"", "TipoFactor=\"Cuota\""}},
     "/cfdi:Traslado/@TipoFactor"},
    {"CFDI40177", F, {{"TipoFactor=\"Tasa\"", "TipoFactor=\"Exento\""}}, {{kConceptTaxes, "<cfdi:Traslado Base=\"1000.00\" Impuesto=\"002\" TipoFactor=\"Exento\"/>"}},
     "/cfdi:Traslado/@TipoFactor"},
    {"CFDI40178", F, {{"TasaOCuota=\"0.160000\" Importe=\"160.00\"", "Importe=\"160.00\""}}, {}, "/cfdi:Traslado/@TipoFactor"},
    {"CFDI40179", F, {{"TasaOCuota=\"0.160000\"", "TasaOCuota=\"0.170000\""}}, {{"TasaOCuota=\"0.160000\"", "TasaOCuota=\"0.080000\""}},
     "/cfdi:Concepto/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@TasaOCuota"},
    // 1000.00 × 0.16 with the Base off by half a cent: 159.9992 to 160.0008.
    {"CFDI40180", F, {{"Importe=\"160.00\"", "Importe=\"160.02\""}}, {{"Importe=\"160.00\"", "Importe=\"160.01\""}},
     "/cfdi:Concepto/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Importe"},
    // Concepto: retención
    {"CFDI40181", FC, {{"Retencion Base=\"22500.00\"", "Retencion Base=\"0\""}},
     {{"Retencion Base=\"22500.00\"", "Retencion Base=\"22499.99\""}}, "/cfdi:Retencion/@Base"},
    {"CFDI40182", FC, {{"Impuesto=\"001\" TipoFactor", "Impuesto=\"004\" TipoFactor"}},
     {{"Impuesto=\"001\" TipoFactor", "Impuesto=\"002\" TipoFactor"}}, "/cfdi:Retencion/@Impuesto"},
    {"CFDI40183", FC, {{"Impuesto=\"001\" TipoFactor=\"Tasa\"", "Impuesto=\"001\" TipoFactor=\"Rate\""}},
     {{"Impuesto=\"001\" TipoFactor=\"Tasa\"", "Impuesto=\"001\" TipoFactor=\"Cuota\""}}, "/cfdi:Retencion/@TipoFactor"},
    {"CFDI40184", FC, {{"Impuesto=\"001\" TipoFactor=\"Tasa\"", "Impuesto=\"001\" TipoFactor=\"Exento\""}}, {},
     "/cfdi:Retencion/@TipoFactor"},
    {"CFDI40185", FC, {{"TasaOCuota=\"0.100000\"", "TasaOCuota=\"0.400000\""}}, {{"TasaOCuota=\"0.100000\"", "TasaOCuota=\"0.350000\""}},
     "/cfdi:Retencion/@TasaOCuota"},
    {"CFDI40186", FC, {{"TasaOCuota=\"0.100000\" Importe=\"2250.00\"", "TasaOCuota=\"0.100000\" Importe=\"2250.02\""}},
     {{"TasaOCuota=\"0.100000\" Importe=\"2250.00\"", "TasaOCuota=\"0.100000\" Importe=\"2250.01\""}}, "/cfdi:Retencion/@Importe"},
    // Terceros y partes
    {"CFDI40188", F, {{"RfcACuentaTerceros=\"JUFA7608212V6\"", "RfcACuentaTerceros=\"EKU9003173C9\""}}, {},
     "/cfdi:ACuentaTerceros/@RfcACuentaTerceros"},
    {"CFDI40191", F, {{"RegimenFiscalACuentaTerceros=\"612\"", "RegimenFiscalACuentaTerceros=\"699\""}},
     {{"RegimenFiscalACuentaTerceros=\"612\"", "RegimenFiscalACuentaTerceros=\"601\""}},
     "/cfdi:ACuentaTerceros/@RegimenFiscalACuentaTerceros"},
    {"CFDI40196", F, {{"<cfdi:Parte ClaveProdServ=\"01010101\"", "<cfdi:Parte ClaveProdServ=\"0101\""}}, {},
     "/cfdi:Parte/@ClaveProdServ"},
    {"CFDI40197", F, {{"ValorUnitario=\"10.00\"", "ValorUnitario=\"0\""}}, {{"ValorUnitario=\"10.00\"", "ValorUnitario=\"10.50\""}},
     "/cfdi:Parte/@ValorUnitario"},
    {"CFDI40198", F, {{"Importe=\"40.00\"", "Importe=\"45.04\""}}, {{"Importe=\"40.00\"", "Importe=\"45.03\""}}, "/cfdi:Parte/@Importe"},
    // Impuestos del comprobante
    {"CFDI40201", P, {{"</cfdi:Conceptos>", "</cfdi:Conceptos><cfdi:Impuestos/>"}}, {}, "/cfdi:Comprobante/cfdi:Impuestos"},
    {"CFDI40202", FC, {{"TotalImpuestosRetenidos=\"2250.00\"", "TotalImpuestosRetenidos=\"2250.001\""}}, {},
     "/cfdi:Impuestos/@TotalImpuestosRetenidos"},
    {"CFDI40203", FC, {{"TotalImpuestosRetenidos=\"2250.00\"", "TotalImpuestosRetenidos=\"2251.00\""}}, {},
     "/cfdi:Impuestos/@TotalImpuestosRetenidos"},
    {"CFDI40204", FC, {{"TotalImpuestosTrasladados=\"7248.00\"", "TotalImpuestosTrasladados=\"7248.001\""}}, {},
     "/cfdi:Impuestos/@TotalImpuestosTrasladados"},
    {"CFDI40205", FC, {{"TotalImpuestosTrasladados=\"7248.00\"", "TotalImpuestosTrasladados=\"7249.00\""}}, {},
     "/cfdi:Impuestos/@TotalImpuestosTrasladados"},
    {"CFDI40207", FC, {{"<cfdi:Retencion Impuesto=\"001\"", "<cfdi:Retencion Impuesto=\"004\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion/@Impuesto"},
    {"CFDI40208", FC, {{"<cfdi:Retencion Impuesto=\"001\"", "<cfdi:Retencion Impuesto=\"001\" Importe=\"0.00\"/><cfdi:Retencion Impuesto=\"001\""}},
     {}, "/cfdi:Retencion[2]/@Impuesto"},
    {"CFDI40210", FC, {{"Impuesto=\"001\" Importe=\"2250.00\"", "Impuesto=\"001\" Importe=\"2250.001\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion/@Importe"},
    {"CFDI40211", FC, {{"Impuesto=\"001\" Importe=\"2250.00\"", "Impuesto=\"001\" Importe=\"2251.00\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion/@Importe"},
    {"CFDI40214", FC, {{"Base=\"45300.00\"", "Base=\"45300.001\""}}, {}, "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Base"},
    {"CFDI40215", FC, {{"Base=\"45300.00\"", "Base=\"45301.00\""}}, {}, "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Base"},
    {"CFDI40217", FC, {{"Base=\"45300.00\" Impuesto=\"002\"", "Base=\"45300.00\" Impuesto=\"001\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Impuesto"},
    {"CFDI40218", FC, {{"<cfdi:Traslado Base=\"45300.00\"", "<cfdi:Traslado Base=\"0.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"0.00\"/><cfdi:Traslado Base=\"45300.00\""}},
     {}, "/cfdi:Traslado[2]/@Impuesto"},
    {"CFDI40219", FC, {{"Tasa\" TasaOCuota=\"0.160000\" Importe=\"7248.00\"", "Tasa\" TasaOCuota=\"0.170000\" Importe=\"7248.00\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@TasaOCuota"},
    {"CFDI40220", FC, {{"Importe=\"7248.00\"", "Importe=\"7248.001\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Importe"},
    {"CFDI40221", FC, {{"Importe=\"7248.00\"", "Importe=\"7249.00\""}}, {},
     "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@Importe"},
    // Pagos: the carrying CFDI
    {"CRP20101", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"I\""}}, {}, "/cfdi:Comprobante/@TipoDeComprobante"},
    {"CRP20102", P, {{"Exportacion=\"01\"", "Exportacion=\"02\""}}, {}, "/cfdi:Comprobante/@Exportacion"},
    {"CRP20103", P, {{"SubTotal=\"0\"", "SubTotal=\"1\""}}, {}, "/cfdi:Comprobante/@SubTotal"},
    {"CRP20104", P, {{"Moneda=\"XXX\"", "Moneda=\"MXN\""}}, {}, "/cfdi:Comprobante/@Moneda"},
    {"CRP20105", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" FormaPago=\"03\""}}, {}, "/cfdi:Comprobante/@FormaPago"},
    {"CRP20106", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" MetodoPago=\"PUE\""}}, {}, "/cfdi:Comprobante/@MetodoPago"},
    {"CRP20107", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" CondicionesDePago=\"Contado\""}}, {},
     "/cfdi:Comprobante/@CondicionesDePago"},
    {"CRP20108", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" Descuento=\"0\""}}, {}, "/cfdi:Comprobante/@Descuento"},
    {"CRP20109", P, {{"TipoDeComprobante=\"P\"", "TipoDeComprobante=\"P\" TipoCambio=\"1\""}}, {}, "/cfdi:Comprobante/@TipoCambio"},
    {"CRP20110", P, {{" Total=\"0\"", " Total=\"1\""}}, {}, "/cfdi:Comprobante/@Total"},
    {"CRP20111", P, {{"</cfdi:Conceptos>", kPaymentConcept + "</cfdi:Conceptos>"}}, {}, "/cfdi:Comprobante/cfdi:Conceptos"},
    {"CRP20112", P, {{"ObjetoImp=\"01\"/>", "ObjetoImp=\"01\"><cfdi:CuentaPredial Numero=\"1\"/></cfdi:Concepto>"}},
     {{"ObjetoImp=\"01\"/>", "ObjetoImp=\"01\"><cfdi:ACuentaTerceros RfcACuentaTerceros=\"JUFA7608212V6\" "
                            "NombreACuentaTerceros=\"ADRIANA JUAREZ FERNANDEZ\" RegimenFiscalACuentaTerceros=\"612\" "
                            "DomicilioFiscalACuentaTerceros=\"29133\"/></cfdi:Concepto>"}},
     "/cfdi:Concepto"},
    {"CRP20113", P, {{"ClaveProdServ=\"84111506\"", "ClaveProdServ=\"84111505\""}}, {}, "/cfdi:Concepto/@ClaveProdServ"},
    {"CRP20114", P, {{"ClaveProdServ=\"84111506\"", "ClaveProdServ=\"84111506\" NoIdentificacion=\"1\""}}, {},
     "/cfdi:Concepto/@NoIdentificacion"},
    {"CRP20115", P, {{"Cantidad=\"1\"", "Cantidad=\"2\""}}, {{"Cantidad=\"1\"", "Cantidad=\"1.00\""}}, "/cfdi:Concepto/@Cantidad"},
    {"CRP20116", P, {{"ClaveUnidad=\"ACT\"", "ClaveUnidad=\"E48\""}}, {}, "/cfdi:Concepto/@ClaveUnidad"},
    {"CRP20117", P, {{"ClaveUnidad=\"ACT\"", "ClaveUnidad=\"ACT\" Unidad=\"Actividad\""}}, {}, "/cfdi:Concepto/@Unidad"},
    {"CRP20118", P, {{"Descripcion=\"Pago\"", "Descripcion=\"Abono\""}}, {}, "/cfdi:Concepto/@Descripcion"},
    {"CRP20119", P, {{"ValorUnitario=\"0\"", "ValorUnitario=\"1\""}}, {}, "/cfdi:Concepto/@ValorUnitario"},
    {"CRP20120", P, {{"ValorUnitario=\"0\" Importe=\"0\"", "ValorUnitario=\"0\" Importe=\"1\""}}, {}, "/cfdi:Concepto/@Importe"},
    {"CRP20121", P, {{"Importe=\"0\" ObjetoImp", "Importe=\"0\" Descuento=\"0\" ObjetoImp"}}, {}, "/cfdi:Concepto/@Descuento"},
    {"CRP20122", P, {{"ObjetoImp=\"01\"", "ObjetoImp=\"02\""}}, {}, "/cfdi:Concepto/@ObjetoImp"},
    {"CRP20123", P, {{"ObjetoImp=\"01\"/>", "ObjetoImp=\"01\"><cfdi:Impuestos/></cfdi:Concepto>"}}, {}, "/cfdi:Concepto"},
    // Pagos: Totales
    {"CRP20201", P, {{"MontoTotalPagos", "TotalRetencionesIVA=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalRetencionesIVA"},
    {"CRP20202", PD, {{"TotalRetencionesISR=\"1750.00\"", "TotalRetencionesISR=\"1751.00\""}}, {}, "/@TotalRetencionesISR"},
    {"CRP20203", P, {{"MontoTotalPagos", "TotalRetencionesIEPS=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalRetencionesIEPS"},
    {"CRP20204", P, {{"TotalTrasladosBaseIVA16=\"1000.00\"", "TotalTrasladosBaseIVA16=\"1001.00\""}}, {}, "/@TotalTrasladosBaseIVA16"},
    {"CRP20205", P, {{"TotalTrasladosImpuestoIVA16=\"160.00\"", "TotalTrasladosImpuestoIVA16=\"161.00\""}}, {},
     "/@TotalTrasladosImpuestoIVA16"},
    {"CRP20206", P, {{"MontoTotalPagos", "TotalTrasladosBaseIVA8=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalTrasladosBaseIVA8"},
    {"CRP20207", P, {{"MontoTotalPagos", "TotalTrasladosImpuestoIVA8=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalTrasladosImpuestoIVA8"},
    {"CRP20208", P, {{"MontoTotalPagos", "TotalTrasladosBaseIVA0=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalTrasladosBaseIVA0"},
    {"CRP20209", P, {{"MontoTotalPagos", "TotalTrasladosImpuestoIVA0=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalTrasladosImpuestoIVA0"},
    {"CRP20210", P, {{"MontoTotalPagos", "TotalTrasladosBaseIVAExento=\"1.00\" MontoTotalPagos"}}, {}, "/@TotalTrasladosBaseIVAExento"},
    {"CRP20211", P, {{"MontoTotalPagos=\"1160.00\"", "MontoTotalPagos=\"1161.00\""}}, {}, "/@MontoTotalPagos"},
    // Pagos: Pago
    {"CRP20212", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"99\""}}, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"02\""}}, "/@FormaDePagoP"},
    {"CRP20213", P, {{"MonedaP=\"MXN\"", "MonedaP=\"XXX\""}}, {}, "/@MonedaP"},
    {"CRP20214", PD, {{" TipoCambioP=\"17.5\"", ""}}, {}, "/@TipoCambioP"},
    {"CRP20215", P, {{"TipoCambioP=\"1\"", "TipoCambioP=\"1.5\""}}, {{" TipoCambioP=\"1\"", ""}}, "/@TipoCambioP"},
    {"CRP20217", P, {{"Monto=\"1160.00\"", "Monto=\"1159.99\""}}, {{"Monto=\"1160.00\"", "Monto=\"1200.00\""}}, "/pago20:Pago/@Monto"},
    {"CRP20218", P, {{"Monto=\"1160.00\"", "Monto=\"0\""}}, {}, "/pago20:Pago/@Monto"},
    {"CRP20219", P, {{"Monto=\"1160.00\"", "Monto=\"1160.001\""}}, {}, "/pago20:Pago/@Monto"},
    {"CRP20221", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"01\" RfcEmisorCtaOrd=\"BBA830831LJ2\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" RfcEmisorCtaOrd=\"BBA830831LJ2\""}}, "/@RfcEmisorCtaOrd"},
    {"CRP20224", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"01\" CtaOrdenante=\"1234567890\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" CtaOrdenante=\"1234567890\""}}, "/@CtaOrdenante"},
    {"CRP20225", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" CtaOrdenante=\"12345\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" CtaOrdenante=\"123456789012345678\""}}, "/@CtaOrdenante"},
    {"CRP20226", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" CtaBeneficiario=\"12345\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" CtaBeneficiario=\"1234567890\""}}, "/@CtaBeneficiario"},
    {"CRP20227", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"01\" RfcEmisorCtaBen=\"BBA830831LJ2\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" RfcEmisorCtaBen=\"BBA830831LJ2\""}}, "/@RfcEmisorCtaBen"},
    {"CRP20228", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"01\" CtaBeneficiario=\"1234567890\""}}, {}, "/@CtaBeneficiario"},
    {"CRP20229", P, {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"02\" TipoCadPago=\"01\""}},
     {{"FormaDePagoP=\"03\"", "FormaDePagoP=\"03\" TipoCadPago=\"01\""}}, "/@TipoCadPago"},
    // Pagos: DoctoRelacionado
    {"CRP20236", P, {{"MonedaDR=\"MXN\"", "MonedaDR=\"XXX\""}}, {}, "/pago20:DoctoRelacionado/@MonedaDR"},
    {"CRP20237", P, {{"MonedaDR=\"MXN\" EquivalenciaDR=\"1\"", "MonedaDR=\"USD\""}},
     {{"MonedaDR=\"MXN\" EquivalenciaDR=\"1\"", "MonedaDR=\"USD\" EquivalenciaDR=\"0.057\""}}, "/pago20:DoctoRelacionado/@EquivalenciaDR"},
    {"CRP20238", P, {{"EquivalenciaDR=\"1\"", "EquivalenciaDR=\"1.5\""}}, {}, "/pago20:DoctoRelacionado/@EquivalenciaDR"},
    {"CRP20239", P, {{"ImpSaldoAnt=\"1160.00\"", "ImpSaldoAnt=\"0\""}}, {}, "/pago20:DoctoRelacionado/@ImpSaldoAnt"},
    {"CRP20240", P, {{"ImpSaldoAnt=\"1160.00\"", "ImpSaldoAnt=\"1160.001\""}}, {}, "/pago20:DoctoRelacionado/@ImpSaldoAnt"},
    {"CRP20241", P, {{"ImpPagado=\"1160.00\"", "ImpPagado=\"0\""}}, {}, "/pago20:DoctoRelacionado/@ImpPagado"},
    {"CRP20242", P, {{"ImpPagado=\"1160.00\"", "ImpPagado=\"1160.001\""}}, {}, "/pago20:DoctoRelacionado/@ImpPagado"},
    {"CRP20243", P, {{"ImpSaldoInsoluto=\"0.00\"", "ImpSaldoInsoluto=\"0.001\""}}, {}, "/pago20:DoctoRelacionado/@ImpSaldoInsoluto"},
    {"CRP20244", P, {{"ImpSaldoInsoluto=\"0.00\"", "ImpSaldoInsoluto=\"1.00\""}},
     {{"ImpSaldoAnt=\"1160.00\"", "ImpSaldoAnt=\"1161.00\""}, {"ImpSaldoInsoluto=\"0.00\"", "ImpSaldoInsoluto=\"1.00\""}},
     "/pago20:DoctoRelacionado/@ImpSaldoInsoluto"},
    {"CRP20245", P, {{"ObjetoImpDR=\"02\"", "ObjetoImpDR=\"09\""}}, {}, "/pago20:DoctoRelacionado/@ObjetoImpDR"},
    {"CRP20246", P, {{"<pago20:ImpuestosDR>", "<pago20:OtrosDR>"}, {"</pago20:ImpuestosDR>", "</pago20:OtrosDR>"}}, {},
     "/pago20:DoctoRelacionado/@ObjetoImpDR"},
    {"CRP20247", P, {{"ObjetoImpDR=\"02\"", "ObjetoImpDR=\"01\""}}, {}, "/pago20:DoctoRelacionado/@ObjetoImpDR"},
    {"CRP20248", P, {{"<pago20:TrasladosDR>", "<pago20:OtrosDR>"}, {"</pago20:TrasladosDR>", "</pago20:OtrosDR>"}}, {},
     "/pago20:ImpuestosDR"},
    // Pagos: impuestos del documento relacionado
    {"CRP20249", PD, {{"RetencionDR BaseDR=\"17500.00\"", "RetencionDR BaseDR=\"0\""}}, {}, "/pago20:RetencionDR/@BaseDR"},
    {"CRP20250", PD, {{"ImpuestoDR=\"001\"", "ImpuestoDR=\"004\""}}, {}, "/pago20:RetencionDR/@ImpuestoDR"},
    {"CRP20251", PD, {{"ImpuestoDR=\"001\" TipoFactorDR=\"Tasa\"", "ImpuestoDR=\"001\" TipoFactorDR=\"Rate\""}}, {},
     "/pago20:RetencionDR/@TipoFactorDR"},
    {"CRP20252", PD, {{"ImpuestoDR=\"001\" TipoFactorDR=\"Tasa\"", "ImpuestoDR=\"001\" TipoFactorDR=\"Exento\""}}, {},
     "/pago20:RetencionDR/@TipoFactorDR"},
    {"CRP20253", PD, {{"TasaOCuotaDR=\"0.100000\"", "TasaOCuotaDR=\"0.400000\""}},
     {{"TasaOCuotaDR=\"0.100000\"", "TasaOCuotaDR=\"0.350000\""}}, "/pago20:RetencionDR/@TasaOCuotaDR"},
    {"CRP20254", PD, {{"ImporteDR=\"1750.00\"", "ImporteDR=\"1750.02\""}}, {{"ImporteDR=\"1750.00\"", "ImporteDR=\"1750.01\""}},
     "/pago20:RetencionDR/@ImporteDR"},
    {"CRP20255", P, {{"BaseDR=\"1000.00\"", "BaseDR=\"0\""}}, {}, "/pago20:TrasladoDR/@BaseDR"},
    {"CRP20256", P, {{"ImpuestoDR=\"002\"", "ImpuestoDR=\"001\""}}, {}, "/pago20:TrasladoDR/@ImpuestoDR"},
    {"CRP20257", P, {{"TipoFactorDR=\"Tasa\"", "TipoFactorDR=\"Rate\""}}, {}, "/pago20:TrasladoDR/@TipoFactorDR"},
    {"CRP20258", P, {{"TipoFactorDR=\"Tasa\"", "TipoFactorDR=\"Exento\""}},
     {{"TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.160000\" ImporteDR=\"160.00\"", "TipoFactorDR=\"Exento\""}},
     "/pago20:TrasladoDR/@TipoFactorDR"},
    {"CRP20259", P, {{" ImporteDR=\"160.00\"", ""}}, {}, "/pago20:TrasladoDR/@TipoFactorDR"},
    {"CRP20260", P, {{"TasaOCuotaDR=\"0.160000\"", "TasaOCuotaDR=\"0.170000\""}}, {}, "/pago20:TrasladoDR/@TasaOCuotaDR"},
    {"CRP20261", P, {{"ImporteDR=\"160.00\"", "ImporteDR=\"160.02\""}}, {{"ImporteDR=\"160.00\"", "ImporteDR=\"160.01\""}},
     "/pago20:TrasladoDR/@ImporteDR"},
    // Pagos: impuestos del pago
    {"CRP20262", PD, {{"ImpuestoP=\"001\"", "ImpuestoP=\"004\""}}, {}, "/pago20:RetencionP/@ImpuestoP"},
    {"CRP20263", PD, {{"<pago20:RetencionP ", "<pago20:RetencionP ImpuestoP=\"001\" ImporteP=\"0.00\"/><pago20:RetencionP "}}, {},
     "/pago20:RetencionP[2]/@ImpuestoP"},
    {"CRP20265", PD, {{"ImporteP=\"100.00\"", "ImporteP=\"100.02\""}}, {{"ImporteP=\"100.00\"", "ImporteP=\"100.01\""}},
     "/pago20:RetencionP/@ImporteP"},
    {"CRP20268", P, {{"BaseP=\"1000.00\"", "BaseP=\"1000.02\""}}, {{"BaseP=\"1000.00\"", "BaseP=\"1000.01\""}}, "/pago20:TrasladoP/@BaseP"},
    {"CRP20270", P, {{"ImpuestoP=\"002\"", "ImpuestoP=\"001\""}}, {}, "/pago20:TrasladoP/@ImpuestoP"},
    {"CRP20271", P, {{"<pago20:TrasladoP ", "<pago20:TrasladoP BaseP=\"0.00\" ImpuestoP=\"002\" TipoFactorP=\"Tasa\" TasaOCuotaP=\"0.160000\" ImporteP=\"0.00\"/><pago20:TrasladoP "}},
     {}, "/pago20:TrasladoP[2]/@ImpuestoP"},
    {"CRP20272", P, {{"TasaOCuotaP=\"0.160000\"", "TasaOCuotaP=\"0.170000\""}}, {}, "/pago20:TrasladoP/@TasaOCuotaP"},
    {"CRP20274", P, {{"ImporteP=\"160.00\"", "ImporteP=\"160.02\""}}, {{"ImporteP=\"160.00\"", "ImporteP=\"160.01\""}},
     "/pago20:TrasladoP/@ImporteP"},
    // Nómina: the carrying CFDI
    {"NOM132", N, {{"Moneda=\"MXN\"", "Moneda=\"USD\" TipoCambio=\"17\""}}, {}, "/cfdi:Comprobante/@Moneda"},
    {"NOM134", N, {{"TipoDeComprobante=\"N\"", "TipoDeComprobante=\"I\""}}, {}, "/cfdi:Comprobante/@TipoDeComprobante"},
    {"NOM135", N, {{"<nomina12:Emisor RegistroPatronal", "<nomina12:Emisor Curp=\"PEGJ800101HJCRRN09\" RegistroPatronal"}}, {},
     "/nomina12:Emisor/@Curp"},
    {"NOM136", N, {{"Rfc=\"EKU9003173C9\" Nombre", "Rfc=\"PEGJ800101AB1\" Nombre"}},
     {{"Rfc=\"EKU9003173C9\" Nombre", "Rfc=\"PEGJ800101AB1\" Nombre"},
      {"<nomina12:Emisor RegistroPatronal", "<nomina12:Emisor Curp=\"PEGJ800101HJCRRN09\" RegistroPatronal"}},
     "/nomina12:Nomina"},
    {"NOM137", N, {{"Rfc=\"PEGJ800101AB1\"", "Rfc=\"EKU9003173C9\""}}, {}, "/cfdi:Receptor/@Rfc"},
    {"NOM139", N, {{"ObjetoImp=\"01\"/>", "ObjetoImp=\"01\"><cfdi:CuentaPredial Numero=\"1\"/></cfdi:Concepto>"}}, {},
     "/cfdi:Comprobante/cfdi:Conceptos"},
    {"NOM140", N, {{"ClaveProdServ=\"84111505\"", "ClaveProdServ=\"84111506\""}}, {}, "/cfdi:Concepto/@ClaveProdServ"},
    {"NOM141", N, {{"ClaveProdServ=\"84111505\"", "ClaveProdServ=\"84111505\" NoIdentificacion=\"1\""}}, {},
     "/cfdi:Concepto/@NoIdentificacion"},
    {"NOM142", N, {{"Cantidad=\"1\"", "Cantidad=\"2\""}}, {{"Cantidad=\"1\"", "Cantidad=\"1.00\""}}, "/cfdi:Concepto/@Cantidad"},
    {"NOM143", N, {{"ClaveUnidad=\"ACT\"", "ClaveUnidad=\"E48\""}}, {}, "/cfdi:Concepto/@ClaveUnidad"},
    {"NOM144", N, {{"ClaveUnidad=\"ACT\"", "ClaveUnidad=\"ACT\" Unidad=\"Actividad\""}}, {}, "/cfdi:Concepto/@Unidad"},
    {"NOM145", N, {{"Descripcion=\"Pago de nómina\"", "Descripcion=\"Pago de nomina\""}}, {}, "/cfdi:Concepto/@Descripcion"},
    {"NOM146", N, {{"ValorUnitario=\"12000.00\"", "ValorUnitario=\"12000.01\""}}, {{"ValorUnitario=\"12000.00\"", "ValorUnitario=\"12000\""}},
     "/cfdi:Concepto/@ValorUnitario"},
    {"NOM147", N, {{"ValorUnitario=\"12000.00\" Importe=\"12000.00\"", "ValorUnitario=\"12000.00\" Importe=\"12001.00\""}}, {},
     "/cfdi:Concepto/@Importe"},
    {"NOM148", N, {{"Descuento=\"2100.00\" ObjetoImp", "Descuento=\"2000.00\" ObjetoImp"}}, {}, "/cfdi:Concepto/@Descuento"},
    {"NOM149", N, {{"</cfdi:Conceptos>", "</cfdi:Conceptos><cfdi:Impuestos/>"}}, {}, "/cfdi:Comprobante/cfdi:Impuestos"},
    // Nómina: the complement and its totals
    {"NOM150", N, {{"ObjetoImp=\"01\"/>", "ObjetoImp=\"01\"><cfdi:ComplementoConcepto><nomina12:Nomina Version=\"1.2\"/>"
                                          "</cfdi:ComplementoConcepto></cfdi:Concepto>"}}, {},
     "/cfdi:ComplementoConcepto/nomina12:Nomina"},
    {"NOM151", N, {{" TotalPercepciones=\"12000.00\"", ""}}, {}, "/nomina12:Nomina/@TotalPercepciones"},
    {"NOM152", N, {{"TipoNomina=\"O\"", "TipoNomina=\"X\""}}, {{"TipoNomina=\"O\"", "TipoNomina=\"E\""}}, "/nomina12:Nomina/@TipoNomina"},
    {"NOM153", N, {{"PeriodicidadPago=\"04\"", "PeriodicidadPago=\"99\""}}, {{"PeriodicidadPago=\"04\"", "PeriodicidadPago=\"05\""}},
     "/nomina12:Receptor/@PeriodicidadPago"},
    {"NOM154", N, {{"TipoNomina=\"O\"", "TipoNomina=\"E\""}},
     {{"TipoNomina=\"O\"", "TipoNomina=\"E\""}, {"PeriodicidadPago=\"04\"", "PeriodicidadPago=\"99\""}},
     "/nomina12:Receptor/@PeriodicidadPago"},
    {"NOM155", N, {{"FechaInicialPago=\"2023-03-01\"", "FechaInicialPago=\"2023-03-16\""}},
     {{"FechaInicialPago=\"2023-03-01\"", "FechaInicialPago=\"2023-03-15\""}}, "/nomina12:Nomina/@FechaInicialPago"},
    {"NOM156", N, {{"<nomina12:Percepciones ", "<nomina12:Otras "}, {"</nomina12:Percepciones>", "</nomina12:Otras>"}},
     {{"<nomina12:Percepciones ", "<nomina12:Otras "}, {"</nomina12:Percepciones>", "</nomina12:Otras>"}, {" TotalPercepciones=\"12000.00\"", ""}},
     "/nomina12:Nomina/@TotalPercepciones"},
    {"NOM157", N, {{"TotalPercepciones=\"12000.00\"", "TotalPercepciones=\"12000.01\""}}, {}, "/nomina12:Nomina/@TotalPercepciones"},
    {"NOM158", N, {{"<nomina12:Deducciones ", "<nomina12:Otras "}, {"</nomina12:Deducciones>", "</nomina12:Otras>"}},
     {{"<nomina12:Deducciones ", "<nomina12:Otras "}, {"</nomina12:Deducciones>", "</nomina12:Otras>"}, {" TotalDeducciones=\"2100.00\"", ""}},
     "/nomina12:Nomina/@TotalDeducciones"},
    {"NOM159", N, {{"TotalDeducciones=\"2100.00\"", "TotalDeducciones=\"2100.50\""}}, {}, "/nomina12:Nomina/@TotalDeducciones"},
    {"NOM160", NG, {{"TotalOtrosPagos=\"120.00\"", "TotalOtrosPagos=\"121.00\""}}, {}, "/nomina12:Nomina/@TotalOtrosPagos"},
    // Nómina: issuer
    {"NOM162", N, {{"<nomina12:Emisor RegistroPatronal=\"B5510768108\"/>", ""}},
     {{" RegistroPatronal=\"B5510768108\"", ""}, {"TipoContrato=\"01\"", "TipoContrato=\"09\""}}, "/nomina12:Nomina"},
    {"NOM163", N, {{"TipoContrato=\"01\"", "TipoContrato=\"09\""}},
     {{" RegistroPatronal=\"B5510768108\"", ""}, {"TipoContrato=\"01\"", "TipoContrato=\"09\""}}, "/nomina12:Emisor/@RegistroPatronal"},
    {"NOM164", N, {{" NumSeguridadSocial=\"04078873454\"", ""}}, {}, "/nomina12:Receptor"},
    {"NOM167", NG, {{"OrigenRecurso=\"IM\"", "OrigenRecurso=\"IX\""}}, {{"OrigenRecurso=\"IM\"", "OrigenRecurso=\"IP\""}},
     "/nomina12:EntidadSNCF/@OrigenRecurso"},
    {"NOM168", NG, {{" MontoRecursoPropio=\"5000.00\"", ""}},
     {{" MontoRecursoPropio=\"5000.00\"", ""}, {"OrigenRecurso=\"IM\"", "OrigenRecurso=\"IP\""}},
     "/nomina12:EntidadSNCF/@MontoRecursoPropio"},
    {"NOM169", NG, {{"OrigenRecurso=\"IM\"", "OrigenRecurso=\"IP\""}}, {}, "/nomina12:EntidadSNCF/@MontoRecursoPropio"},
    {"NOM170", NG, {{"MontoRecursoPropio=\"5000.00\"", "MontoRecursoPropio=\"17520.00\""}},
     {{"MontoRecursoPropio=\"5000.00\"", "MontoRecursoPropio=\"17519.99\""}}, "/nomina12:EntidadSNCF/@MontoRecursoPropio"},
    // Nómina: employee
    {"NOM171", N, {{"TipoContrato=\"01\"", "TipoContrato=\"11\""}}, {{"TipoContrato=\"01\"", "TipoContrato=\"02\""}},
     "/nomina12:Receptor/@TipoContrato"},
    {"NOM172", N, {{"TipoJornada=\"01\"", "TipoJornada=\"98\""}}, {{"TipoJornada=\"01\"", "TipoJornada=\"02\""}},
     "/nomina12:Receptor/@TipoJornada"},
    {"NOM173", N, {{"FechaInicioRelLaboral=\"2017-02-01\"", "FechaInicioRelLaboral=\"2023-03-16\""}},
     {{"FechaInicioRelLaboral=\"2017-02-01\"", "FechaInicioRelLaboral=\"2023-03-15\""}}, "/nomina12:Receptor/@FechaInicioRelLaboral"},
    // From 2017-02-01 to 2023-03-15, both counted: 2234 days, 319 whole weeks.
    {"NOM174", N, {{"Antigüedad=\"P318W\"", "Antigüedad=\"P320W\""}}, {{"Antigüedad=\"P318W\"", "Antigüedad=\"P319W\""}},
     "/nomina12:Receptor/@Antigüedad"},
    {"NOM176", N, {{"TipoRegimen=\"02\"", "TipoRegimen=\"01\""}}, {{"TipoRegimen=\"02\"", "TipoRegimen=\"03\""}},
     "/nomina12:Receptor/@TipoRegimen"},
    {"NOM177", N, {{"TipoRegimen=\"02\"", "TipoRegimen=\"05\""}}, {{"TipoRegimen=\"02\"", "TipoRegimen=\"04\""}},
     "/nomina12:Receptor/@TipoRegimen"},
    {"NOM178", N, {{"TipoContrato=\"01\"", "TipoContrato=\"09\""}},
     {{"TipoContrato=\"01\"", "TipoContrato=\"09\""}, {"TipoRegimen=\"02\"", "TipoRegimen=\"09\""}}, "/nomina12:Receptor/@TipoRegimen"},
    {"NOM179", N, {{"RiesgoPuesto=\"1\"", "RiesgoPuesto=\"7\""}}, {{"RiesgoPuesto=\"1\"", "RiesgoPuesto=\"5\""}},
     "/nomina12:Receptor/@RiesgoPuesto"},
    {"NOM180", N, {{"PeriodicidadPago=\"04\"", "PeriodicidadPago=\"12\""}}, {{"PeriodicidadPago=\"04\"", "PeriodicidadPago=\"05\""}},
     "/nomina12:Receptor/@PeriodicidadPago"},
    {"NOM181", N, {{"Banco=\"012\"", "Banco=\"999\""}}, {{"Banco=\"012\"", "Banco=\"002\""}}, "/nomina12:Receptor/@Banco"},
    {"NOM182", N, {{"CuentaBancaria=\"1234567890\"", "CuentaBancaria=\"12345\""}},
     {{"CuentaBancaria=\"1234567890\"", "CuentaBancaria=\"12345678901\""}}, "/nomina12:Receptor/@CuentaBancaria"},
    {"NOM183", N, {{"CuentaBancaria=\"1234567890\"", "CuentaBancaria=\"012180001234567899\""}},
     {{" Banco=\"012\" CuentaBancaria=\"1234567890\"", " CuentaBancaria=\"012180001234567899\""}}, "/nomina12:Receptor/@Banco"},
    {"NOM184", N, {{" Banco=\"012\" CuentaBancaria=\"1234567890\"", " CuentaBancaria=\"012180001234567891\""}},
     {{" Banco=\"012\" CuentaBancaria=\"1234567890\"", " CuentaBancaria=\"012180001234567899\""}}, "/nomina12:Receptor/@CuentaBancaria"},
    {"NOM185", N, {{" Banco=\"012\"", ""}}, {}, "/nomina12:Receptor/@Banco"},
    {"NOM186", N, {{"ClaveEntFed=\"JAL\"", "ClaveEntFed=\"XXX\""}}, {{"ClaveEntFed=\"JAL\"", "ClaveEntFed=\"NLE\""}},
     "/nomina12:Receptor/@ClaveEntFed"},
    {"NOM188", NG, {{"PorcentajeTiempo=\"100\"", "PorcentajeTiempo=\"90\""}}, {{"PorcentajeTiempo=\"100\"", "PorcentajeTiempo=\"100.00\""}},
     "/nomina12:Receptor"},
    // Nómina: perceptions
    {"NOM189", N, {{"TotalExento=\"0.00\"", "TotalExento=\"1.00\""}}, {}, "/nomina12:Percepciones"},
    {"NOM190", N, {{"TotalSueldos=\"12000.00\"", "TotalSueldos=\"11000.00\""}}, {}, "/nomina12:Percepciones/@TotalSueldos"},
    {"NOM191", NG, {{"TotalSeparacionIndemnizacion=\"5000.00\"", "TotalSeparacionIndemnizacion=\"5001.00\""}}, {},
     "/nomina12:Percepciones/@TotalSeparacionIndemnizacion"},
    {"NOM192", NG, {{"TotalJubilacionPensionRetiro=\"3000.00\"", "TotalJubilacionPensionRetiro=\"3001.00\""}}, {},
     "/nomina12:Percepciones/@TotalJubilacionPensionRetiro"},
    {"NOM193", N, {{"TotalGravado=\"12000.00\"", "TotalGravado=\"11000.00\""}}, {}, "/nomina12:Percepciones/@TotalGravado"},
    {"NOM194", N, {{"TotalExento=\"0.00\"", "TotalExento=\"1.00\""}}, {}, "/nomina12:Percepciones/@TotalExento"},
    {"NOM195", N, {{"ImporteGravado=\"12000.00\" ImporteExento=\"0.00\"", "ImporteGravado=\"0.00\" ImporteExento=\"0.00\""}}, {},
     "/nomina12:Percepcion/@ImporteGravado"},
    {"NOM196", N, {{"TipoPercepcion=\"001\"", "TipoPercepcion=\"999\""}}, {{"TipoPercepcion=\"001\"", "TipoPercepcion=\"002\""}},
     "/nomina12:Percepcion/@TipoPercepcion"},
    {"NOM197", N, {{" TotalSueldos=\"12000.00\"", ""}}, {}, "/nomina12:Percepciones/@TotalSueldos"},
    {"NOM198", NG, {{"<nomina12:SeparacionIndemnizacion ", "<nomina12:OtraSeparacion "}}, {},
     "/nomina12:Percepciones/@TotalSeparacionIndemnizacion"},
    {"NOM199", NG, {{"<nomina12:JubilacionPensionRetiro ", "<nomina12:OtraJubilacion "}}, {},
     "/nomina12:Percepciones/@TotalJubilacionPensionRetiro"},
    {"NOM200", NG, {{"TotalUnaExhibicion=\"3000.00\"", "TotalParcialidad=\"3000.00\""}}, {},
     "/nomina12:JubilacionPensionRetiro/@TotalUnaExhibicion"},
    {"NOM201", NG, {{"TipoPercepcion=\"039\"", "TipoPercepcion=\"044\""}},
     {{"TipoPercepcion=\"039\"", "TipoPercepcion=\"044\""}, {"TotalUnaExhibicion=\"3000.00\"", "TotalParcialidad=\"3000.00\" MontoDiario=\"100.00\""}},
     "/nomina12:JubilacionPensionRetiro/@TotalParcialidad"},
    {"NOM202", NG, {{"<nomina12:AccionesOTitulos ", "<nomina12:OtrasAcciones "}}, {}, "/nomina12:Percepcion[3]"},
    {"NOM203", NG, {{"TipoPercepcion=\"045\"", "TipoPercepcion=\"046\""}}, {}, "/nomina12:Percepcion[3]"},
    {"NOM204", N, {{"TipoPercepcion=\"001\"", "TipoPercepcion=\"019\""}},
     {{"TipoPercepcion=\"001\"", "TipoPercepcion=\"019\""},
      {"ImporteExento=\"0.00\"/>", "ImporteExento=\"0.00\"><nomina12:HorasExtra Dias=\"1\" TipoHoras=\"01\" HorasExtra=\"2\" "
                                   "ImportePagado=\"100.00\"/></nomina12:Percepcion>"}},
     "/nomina12:Percepcion"},
    {"NOM205", NI, {{"TipoPercepcion=\"019\"", "TipoPercepcion=\"038\""}}, {}, "/nomina12:Percepcion[2]"},
    {"NOM206", N, {{"TipoPercepcion=\"001\"", "TipoPercepcion=\"014\""}}, {}, "/nomina12:Percepcion"},
    {"NOM207", NI, {{"TipoPercepcion=\"019\"", "TipoPercepcion=\"014\""}},
     {{"TipoPercepcion=\"019\"", "TipoPercepcion=\"014\""}, {"ImporteMonetario=\"400.00\"", "ImporteMonetario=\"1000.00\""}},
     "/nomina12:Percepcion[2]"},
    {"NOM208", NI, {{"TipoHoras=\"01\"", "TipoHoras=\"04\""}}, {{"TipoHoras=\"01\"", "TipoHoras=\"03\""}}, "/nomina12:HorasExtra[1]/@TipoHoras"},
    {"NOM209", NG, {{"TotalUnaExhibicion=\"3000.00\"", "TotalUnaExhibicion=\"3000.00\" MontoDiario=\"100.00\""}}, {},
     "/nomina12:JubilacionPensionRetiro/@TotalUnaExhibicion"},
    {"NOM210", NG, {{"TipoPercepcion=\"039\"", "TipoPercepcion=\"044\""}, {"TotalUnaExhibicion=\"3000.00\"", "TotalParcialidad=\"3000.00\""}},
     {{"TipoPercepcion=\"039\"", "TipoPercepcion=\"044\""}, {"TotalUnaExhibicion=\"3000.00\"", "TotalParcialidad=\"3000.00\" MontoDiario=\"100.00\""}},
     "/nomina12:JubilacionPensionRetiro/@TotalParcialidad"},
    // Nómina: deductions
    {"NOM211", N, {{"TotalImpuestosRetenidos=\"1600.00\"", "TotalImpuestosRetenidos=\"1500.00\""}}, {},
     "/nomina12:Deducciones/@TotalImpuestosRetenidos"},
    {"NOM212", N, {{"TipoDeduccion=\"002\"", "TipoDeduccion=\"004\""}},
     {{"TipoDeduccion=\"002\"", "TipoDeduccion=\"004\""}, {" TotalImpuestosRetenidos=\"1600.00\"", ""}},
     "/nomina12:Deducciones/@TotalImpuestosRetenidos"},
    {"NOM213", N, {{"TipoDeduccion=\"002\"", "TipoDeduccion=\"999\""}}, {{"TipoDeduccion=\"002\"", "TipoDeduccion=\"003\""}},
     "/nomina12:Deduccion[1]/@TipoDeduccion"},
    {"NOM214", N, {{"TipoDeduccion=\"001\"", "TipoDeduccion=\"006\""}}, {}, "/nomina12:Deduccion[2]/@TipoDeduccion"},
    {"NOM215", NI, {{"ImporteMonetario=\"400.00\"", "ImporteMonetario=\"300.00\""}}, {}, "/nomina12:Deduccion[3]/@Importe"},
    {"NOM216", N, {{"Concepto=\"Seguridad social\" Importe=\"500.00\"", "Concepto=\"Seguridad social\" Importe=\"0.00\""}}, {},
     "/nomina12:Deduccion[2]/@Importe"},
    // Nómina: other payments and disabilities
    {"NOM217", NG, {{"TipoOtroPago=\"004\"", "TipoOtroPago=\"998\""}}, {{"TipoOtroPago=\"004\"", "TipoOtroPago=\"999\""}},
     "/nomina12:OtroPago[2]/@TipoOtroPago"},
    {"NOM218", NG, {{"<nomina12:CompensacionSaldosAFavor ", "<nomina12:OtraCompensacion "}}, {}, "/nomina12:OtroPago[2]"},
    {"NOM219", NG, {{"<nomina12:SubsidioAlEmpleo ", "<nomina12:OtroSubsidio "}}, {}, "/nomina12:OtroPago[1]"},
    // A subsidy caused but not paid is an OtroPago 002 of 0.00 (the example); any other needs an amount.
    {"NOM220", NG, {{"compensación anual\" Importe=\"120.00\"", "compensación anual\" Importe=\"0.00\""}}, {},
     "/nomina12:OtroPago[2]/@Importe"},
    {"NOM221", NG, {{"Subsidio para el empleo\" Importe=\"0.00\"", "Subsidio para el empleo\" Importe=\"10.00\""}},
     {{"Subsidio para el empleo\" Importe=\"0.00\"", "Subsidio para el empleo\" Importe=\"10.00\""},
      {"SubsidioCausado=\"0.00\"", "SubsidioCausado=\"10.00\""}},
     "/nomina12:SubsidioAlEmpleo/@SubsidioCausado"},
    {"NOM222", NG, {{"RemanenteSalFav=\"380.00\"", "RemanenteSalFav=\"501.00\""}}, {{"RemanenteSalFav=\"380.00\"", "RemanenteSalFav=\"500.00\""}},
     "/nomina12:CompensacionSaldosAFavor/@SaldoAFavor"},
    {"NOM223", NG, {{"Año=\"2020\"", "Año=\"2023\""}}, {{"Año=\"2020\"", "Año=\"2022\""}}, "/nomina12:CompensacionSaldosAFavor/@Año"},
    {"NOM224", NI, {{"TipoIncapacidad=\"02\"", "TipoIncapacidad=\"05\""}}, {{"TipoIncapacidad=\"02\"", "TipoIncapacidad=\"04\""}},
     "/nomina12:Incapacidad/@TipoIncapacidad"},
};
// clang-format on

class PublishedRule : public ::testing::TestWithParam<Case> {};

TEST_P(PublishedRule, BrokenIsFoundAndTheNearestValidDocumentPasses) {
  const Case& c = GetParam();
  const Findings broken = fe::validation::validateCfdi(edited(c.sample, c.broken), c.sample);
  const auto* finding = withOfficial(broken, c.official);
  ASSERT_TRUE(finding) << listed(broken);
  EXPECT_TRUE(finding->code.rfind("rules.", 0) == 0 || finding->code.rfind("arithmetic.", 0) == 0 ||
              finding->code == "seal.signature")
      << finding->code;
  EXPECT_TRUE(finding->place.size() >= std::string(c.place).size() &&
              finding->place.compare(finding->place.size() - std::string(c.place).size(), std::string::npos, c.place) == 0)
      << finding->place;
  EXPECT_FALSE(finding->message.empty());
  const Findings valid = fe::validation::validateCfdi(edited(c.sample, c.valid), c.sample);
  EXPECT_FALSE(withOfficial(valid, c.official)) << listed(valid);
}

INSTANTIATE_TEST_SUITE_P(Matrices, PublishedRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.official); });

// Every code the rule tables claim has its case above, and no code has two rows.
TEST(PublishedRules, EveryClaimedCodeHasACase) {
  std::set<std::string> covered;
  for (const auto& c : kCases) covered.insert(c.official);
  std::set<std::string> claimed;
  for (auto table : {fe::validation::cfdi40Rules(), fe::validation::pagos20Rules(), fe::validation::nomina12Rules()})
    for (const auto& rule : table) {
      EXPECT_TRUE(claimed.insert(rule.official).second) << rule.official;
      EXPECT_TRUE(covered.count(rule.official)) << rule.official;
    }
}

// The real stamped samples, the payment with foreign currencies and the documents our tests
// make from them pass every rule.
TEST(PublishedRules, EveryFourPointZeroSamplePasses) {
  for (const auto& entry : fs::directory_iterator(kSamples)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("cfdi40_", 0) != 0 || entry.path().extension() != ".xml") continue;
    const Findings findings = fe::validation::validateCfdi(readFile(entry.path()), name);
    for (const auto& f : findings)
      // Some samples carry made-up stamps (resources/samples/README.md): their SelloSAT is the
      // stamp check's business, not the rules'.
      if (f.code != "stamp.sello-sat")
        ADD_FAILURE() << name << ": [" << f.code << " " << f.official << "] " << f.place;
  }
}

// The bundled 4.0 example layouts, as the generator saves them (its golden files, which the
// generator's tests keep equal to its output): unsealed, so only the rules' findings count.
TEST(PublishedRules, EveryFourPointZeroExamplePasses) {
  const fs::path golden = fs::path(FE_SOURCE_DIR) / "tests/generator/golden";
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(golden)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 12 || name.substr(name.size() - 12) != "40.saved.xml") continue;
    ++examples;
    for (const auto& f : fe::validation::validateCfdi(readFile(entry.path()), name))
      if (!f.official.empty() || f.code.rfind("rules.", 0) == 0)
        ADD_FAILURE() << name << ": [" << f.code << " " << f.official << "] " << f.place << ": " << f.message;
  }
  EXPECT_EQ(examples, 9);  // the export and the two Carta Porte examples included
}

TEST(PublishedRules, NoneLeavesThemOutAndThreePointThreeHasNone) {
  const std::string broken = edited(F, {{"UsoCFDI=\"S01\"", "UsoCFDI=\"G03\""}});
  EXPECT_TRUE(withOfficial(fe::validation::validateCfdi(broken, F), "CFDI40161"));
  EXPECT_FALSE(withOfficial(fe::validation::validateCfdi(broken, F, {false, nullptr}), "CFDI40161"));
  // 3.3 keeps its own arithmetic codes and gets no official ones.
  std::string xml33 = readFile(kSamples / "cfdi33_factura.xml");
  xml33.replace(xml33.find("UsoCFDI=\""), 12, "UsoCFDI=\"ZZZ");
  for (const auto& f : fe::validation::validateCfdi(xml33, "cfdi33_factura.xml")) EXPECT_EQ(f.official, "") << f.code;
}

// Without c_ClaveProdServ and c_CodigoPostal only the form is checked, and the finding says so;
// with a fuller database the keys are looked up.
TEST(PublishedRules, LargeCataloguesAreLookedUpWhenTheDatabaseHasThem) {
  const std::string unknownKey = edited(F, {{"ClaveProdServ=\"01010101\"", "ClaveProdServ=\"99999999\""}});
  const std::string badForm = edited(F, {{"LugarExpedicion=\"44100\"", "LugarExpedicion=\"441\""}});
  EXPECT_FALSE(withOfficial(fe::validation::validateCfdi(unknownKey, F), "CFDI40162"));
  const Findings formFindings = fe::validation::validateCfdi(badForm, F);
  const auto* formOnly = withOfficial(formFindings, "CFDI40126");
  ASSERT_TRUE(formOnly);
  EXPECT_NE(formOnly->message.find("solo se revisó la forma"), std::string::npos) << formOnly->message;

  ScratchDir dir;
  const fs::path fuller = dir / "fuller.db";
  const auto made = runShell("cp '" + (fs::path(FE_BIN_DIR) / "sat_catalogs.db").string() + "' '" + fuller.string() +
                             "' && sqlite3 '" + fuller.string() +
                             "' \"CREATE TABLE cfdi_40_productos_servicios(id text, texto text, vigencia_desde text, vigencia_hasta text);"
                             " INSERT INTO cfdi_40_productos_servicios VALUES('01010101','No existe en el catálogo','2022-01-01','');"
                             " CREATE TABLE cfdi_40_codigos_postales(id text, estado text, vigencia_desde text, vigencia_hasta text);"
                             " INSERT INTO cfdi_40_codigos_postales VALUES('44100','JAL','2022-01-01','');\"");
  ASSERT_EQ(made.status, 0) << made.out;
  const auto catalogs = fe::catalogs::readCatalogDatabase(fuller.string());
  const fe::validation::RuleOptions withFuller{true, &catalogs};
  const Findings fullerFindings = fe::validation::validateCfdi(unknownKey, F, withFuller);
  const auto* unknown = withOfficial(fullerFindings, "CFDI40162");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->message.find("solo se revisó la forma"), std::string::npos);
  EXPECT_TRUE(withOfficial(fe::validation::validateCfdi(edited(F, {{"LugarExpedicion=\"44100\"", "LugarExpedicion=\"44101\""}}), F, withFuller), "CFDI40126"));
  EXPECT_FALSE(withOfficial(fe::validation::validateCfdi(readFile(kSamples / F), F, withFuller), "CFDI40126"));
}

}  // namespace
