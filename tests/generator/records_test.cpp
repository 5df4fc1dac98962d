// Every record family: which attributes and elements a layout yields, in which order, and which it
// must not yield. Each case is a small layout and the pieces of the returned XML text it implies.
#include "generator_test_support.h"

#include "common/clock.h"

#include <vector>

namespace fe::generator::test {
namespace {

struct RecordCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> present;  // each must occur, in this order
  std::vector<std::string> absent;
};

const std::string H = kHeader100;
const std::string C = kConcepto1000;
const std::string H40 = "100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01";
const std::string C40 = "1000|01010101||1|H87||Producto|100.00|100.00||02";

const RecordCase kCases[] = {
    // CFDI 4.0: the version's namespace and schema, the trailing segments, the new records.
    {"Cfdi40RootAndSchema",
     {H40, "120|AAA010101AAA|Emisor|601|", "130|XAXX010101000|PUBLICO EN GENERAL|||S01|06000|616", C40},
     {"<cfdi:Comprobante xmlns=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" Serie=\"A\"",
      "LugarExpedicion=\"06000\" Exportacion=\"01\" xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\"",
      "xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/4 http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd\"",
      "<cfdi:Emisor Rfc=\"AAA010101AAA\" Nombre=\"Emisor\" RegimenFiscal=\"601\"/>",
      "<cfdi:Receptor Rfc=\"XAXX010101000\" Nombre=\"PUBLICO EN GENERAL\" DomicilioFiscalReceptor=\"06000\" "
      "RegimenFiscalReceptor=\"616\" UsoCFDI=\"S01\"/>",
      "Importe=\"100.00\" ObjetoImp=\"02\"/>"},
     {"cfd/3", "FacAtrAdquirente"}},
    // The issuer's one new segment is optional: the 3.3 form still makes a 4.0 issuer.
    {"Cfdi40AcceptsTheIssuers33Count",
     {H40, "120|AAA010101AAA|Emisor|601", C40},
     {"Version=\"4.0\"", "<cfdi:Emisor Rfc=\"AAA010101AAA\" Nombre=\"Emisor\" RegimenFiscal=\"601\"/>"},
     {"FacAtrAdquirente"}},
    {"GlobalInformation",
     {H40, "105|01|05|2023"},
     {"<cfdi:InformacionGlobal Periodicidad=\"01\" Meses=\"05\" Año=\"2023\"/>"},
     {}},
    {"RelatedGroupsPerType",
     {H40, "111|01|U1", "111|07|U2", "111|01|U3"},
     {"<cfdi:CfdiRelacionados TipoRelacion=\"01\"><cfdi:CfdiRelacionado UUID=\"U1\"/><cfdi:CfdiRelacionado "
      "UUID=\"U3\"/>"
      "</cfdi:CfdiRelacionados><cfdi:CfdiRelacionados TipoRelacion=\"07\"><cfdi:CfdiRelacionado "
      "UUID=\"U2\"/></cfdi:CfdiRelacionados>"},
     {}},
    // A 110 groups by its own type in 4.0: it never re-labels the UUIDs a 111 placed.
    {"RelatedRecordJoinsItsOwnTypeIn40",
     {H40, "111|01|A", "111|07|B", "110|04|C", "110|01|D"},
     {"<cfdi:CfdiRelacionados TipoRelacion=\"01\"><cfdi:CfdiRelacionado UUID=\"A\"/><cfdi:CfdiRelacionado "
      "UUID=\"D\"/></cfdi:CfdiRelacionados><cfdi:CfdiRelacionados TipoRelacion=\"07\"><cfdi:CfdiRelacionado "
      "UUID=\"B\"/></cfdi:CfdiRelacionados><cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado "
      "UUID=\"C\"/></cfdi:CfdiRelacionados>"},
     {}},
    {"RelatedRecordsOfTwoTypesMakeTwoGroupsIn40",
     {H40, "110|01|A", "110|04|C"},
     {"<cfdi:CfdiRelacionados TipoRelacion=\"01\"><cfdi:CfdiRelacionado UUID=\"A\"/></cfdi:CfdiRelacionados>"
      "<cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado UUID=\"C\"/></cfdi:CfdiRelacionados>"},
     {}},
    // 4.0 allows any number of property accounts; each 1040 adds one behind the last.
    {"PropertyAccountsAddUpIn40",
     {H40, C40, "1030|21  47  3807  8003832||||", "1040|111|", "1040|222|", "1900|01010101||1|||P|"},
     {"<cfdi:InformacionAduanera NumeroPedimento=\"21  47  3807  8003832\"/><cfdi:CuentaPredial Numero=\"111\"/>"
      "<cfdi:CuentaPredial Numero=\"222\"/><cfdi:Parte "},
     {}},
    {"ThirdPartyOnTheLastConcept",
     {H40, C40, "1010|100.00|002|Tasa|0.160000|16.00", "1050|JUFA7608212V6|ADRIANA JUAREZ|612|29133"},
     {"</cfdi:Impuestos><cfdi:ACuentaTerceros RfcACuentaTerceros=\"JUFA7608212V6\" NombreACuentaTerceros=\"ADRIANA "
      "JUAREZ\" "
      "RegimenFiscalACuentaTerceros=\"612\" DomicilioFiscalACuentaTerceros=\"29133\"/></cfdi:Concepto>"},
     {}},
    {"TransfersCarryBaseAndExemptOmitsRate",
     {H40, C40, "2010|002|Tasa|0.160000|16.00|100.00", "2010|002|Exento|||50.00"},
     {"<cfdi:Traslado Base=\"100.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"16.00\"/>",
      "<cfdi:Traslado Base=\"50.00\" Impuesto=\"002\" TipoFactor=\"Exento\"/>"},
     {}},
    {"Payments20UnderCfdi40",
     {H40, C40, "3301|2.0", "3310|||||||||||10.00", "3302|2023-01-01T00:00:00|01|MXN|1|10.00||||||||||",
      "3303|U|||MXN|1|PPD|1|10|10|0|02", "3311|10|002|Tasa|0.040000|0.40", "3312|10|002|Tasa|0.160000|1.60",
      "3313|002|0.40", "3314|10|002|Tasa|0.160000|1.60"},
     {"xmlns:pago20=\"http://www.sat.gob.mx/Pagos20\"",
      "http://www.sat.gob.mx/Pagos20 http://www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos20.xsd",
      "<pago20:Pagos Version=\"2.0\"><pago20:Totales MontoTotalPagos=\"10.00\"/><pago20:Pago ",
      "<pago20:DoctoRelacionado IdDocumento=\"U\" MonedaDR=\"MXN\" EquivalenciaDR=\"1\" NumParcialidad=\"1\" "
      "ImpSaldoAnt=\"10\" "
      "ImpPagado=\"10\" ImpSaldoInsoluto=\"0\" "
      "ObjetoImpDR=\"02\"><pago20:ImpuestosDR><pago20:RetencionesDR><pago20:RetencionDR "
      "BaseDR=\"10\" ImpuestoDR=\"002\" TipoFactorDR=\"Tasa\" TasaOCuotaDR=\"0.040000\" "
      "ImporteDR=\"0.40\"/></pago20:RetencionesDR>"
      "<pago20:TrasladosDR><pago20:TrasladoDR BaseDR=\"10\"",
      "</pago20:DoctoRelacionado><pago20:ImpuestosP><pago20:RetencionesP><pago20:RetencionP ImpuestoP=\"002\" "
      "ImporteP=\"0.40\"/>"
      "</pago20:RetencionesP><pago20:TrasladosP><pago20:TrasladoP BaseP=\"10\""},
     {"pago10", "cfdi:Totales", "MetodoDePagoDR", "PPD", "xmlns=\"http://www.sat.gob.mx/cfd/4\""}},

    // Header, issuer, receiver.
    {"VersionDefaultsTo33", {"100||||2021-05-03||||||||||||"}, {"Version=\"3.3\""}, {}},
    {"VersionFromSegment1", {"100|3.2|||2021-05-03||||||||||||"}, {"Version=\"3.2\""}, {"3.3"}},
    {"DateOnlyIsMidnight", {"100||||2021-05-03||||||||||||"}, {"Fecha=\"2021-05-03T00:00:00\""}, {}},
    {"EmptyTotalsReadBackBehind",
     {"100||A|||01|||||MXN||||||"},
     {"Version=\"3.3\" Serie=\"A\" Fecha=\"",
      "FormaPago=\"01\" Moneda=\"MXN\" SubTotal=\"\" Total=\"\" TipoDeComprobante=\"\""},
     {}},
    {"AllHeaderFieldsInOrder",
     {"100|3.3|S|F|2021-05-03T01:02:03|01|Contado|reservado|10|1|USD|20.5|9|I|PPD|06000|ABC12"},
     {"Version=\"3.3\" Serie=\"S\" Folio=\"F\" Fecha=\"2021-05-03T01:02:03\" FormaPago=\"01\" "
      "CondicionesDePago=\"Contado\" "
      "SubTotal=\"10\" Descuento=\"1\" Moneda=\"USD\" TipoCambio=\"20.5\" Total=\"9\" TipoDeComprobante=\"I\" "
      "MetodoPago=\"PPD\" "
      "LugarExpedicion=\"06000\" Confirmacion=\"ABC12\""},
     {"reservado"}},
    {"ConditionsFromSegment6Only", {"100||||2021-05-03||Contado||||||||||"}, {"CondicionesDePago=\"Contado\""}, {}},
    {"Segment7IsWrittenNowhere", {"100||||2021-05-03|||solo7|||||||||"}, {}, {"CondicionesDePago", "solo7"}},
    {"TwoRelatedUnderOne",
     {H, "110|04|UUID-1", "110||UUID-2"},
     {"<cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado UUID=\"UUID-1\"/><cfdi:CfdiRelacionado "
      "UUID=\"UUID-2\"/></cfdi:CfdiRelacionados>"},
     {}},
    {"RelatedAddedEvenWhenEmpty",
     {H, "110||"},
     {"<cfdi:CfdiRelacionados><cfdi:CfdiRelacionado/></cfdi:CfdiRelacionados>"},
     {}},
    {"EmptyIssuerCreatesNothing", {H, "120|||"}, {}, {"Emisor"}},
    {"IssuerAfterConceptsStandsBehind",
     {H, C, "120|AAA010101AAA||601"},
     {"</cfdi:Conceptos><cfdi:Emisor Rfc=\"AAA010101AAA\" RegimenFiscal=\"601\"/>"},
     {}},
    // Rfc is required and read back empty; an empty Nombre is optional and left out.
    {"ReceiverReadsBackRfcOnly", {H, "130|||||G03"}, {"<cfdi:Receptor UsoCFDI=\"G03\" Rfc=\"\"/>"}, {"Nombre"}},
    {"ReceiverKeepsBlanks",
     {H, "130|XAXX010101000| ||| G03"},
     {"<cfdi:Receptor Rfc=\"XAXX010101000\" Nombre=\" \" UsoCFDI=\" G03\"/>"},
     {}},
    {"HeaderLineWritesNothing", {"0|FACTURA|X|Y", H}, {}, {"FACTURA"}},

    // Line items.
    {"ConceptOnlyNonEmpty",
     {H, "1000|01010101||1|H87||Producto|100.00|100.00|"},
     {"<cfdi:Concepto ClaveProdServ=\"01010101\" Cantidad=\"1\" ClaveUnidad=\"H87\" Descripcion=\"Producto\" "
      "ValorUnitario=\"100.00\" Importe=\"100.00\"/>"},
     {"NoIdentificacion"}},
    {"WithholdingBeforeTransferKeepsItsPlace",
     {H, C, "1020|100.00|001|Tasa|0.100000|10.00", "1010|100.00|002|Tasa|0.160000|16.00"},
     {"<cfdi:Impuestos><cfdi:Retenciones><cfdi:Retencion Base=\"100.00\" Impuesto=\"001\"",
      "</cfdi:Retenciones><cfdi:Traslados>"},
     {}},
    {"ItemTaxSkipsEmpty",
     {H, C, "1010|100.00|002|Exento||"},
     {"<cfdi:Traslado Base=\"100.00\" Impuesto=\"002\" TipoFactor=\"Exento\"/>"},
     {"TasaOCuota"}},
    {"CustomsAlwaysAdded", {H, C, "1030||zz9|zz9|zz9|zz9"}, {"<cfdi:InformacionAduanera/>"}, {"zz9"}},
    {"CustomsNumber",
     {H, C, "1030|21  47  3807  8003832||||"},
     {"<cfdi:InformacionAduanera NumeroPedimento=\"21  47  3807  8003832\"/>"},
     {}},
    {"SecondPropertyAccountReplacesTheFirstIn33",
     {H, C, "1040|111|", "1040|222|"},
     {"<cfdi:CuentaPredial Numero=\"222\"/>"},
     {"111"}},
    {"EmptyPropertyAccountAddsNothing", {H, C, "1040||x"}, {}, {"CuentaPredial"}},
    {"PartWritesRequiredFieldsAlways",
     {H, C, "1900|01010101||1|Pieza|Tornillo|1.00|1.00", "1900|||||||"},
     {"<cfdi:Parte ClaveProdServ=\"01010101\" Cantidad=\"1\" Unidad=\"Pieza\" Descripcion=\"Tornillo\" "
      "ValorUnitario=\"1.00\" Importe=\"1.00\"/>",
      "<cfdi:Parte ClaveProdServ=\"\" Cantidad=\"\" Descripcion=\"\"/>"},
     {"NoIdentificacion"}},
    {"ThreeCustomsOnOnePart",
     {H, C, "1900||||||1|1", "1901|A", "1901|B", "1901|"},
     {"<cfdi:InformacionAduanera NumeroPedimento=\"A\"/><cfdi:InformacionAduanera "
      "NumeroPedimento=\"B\"/><cfdi:InformacionAduanera NumeroPedimento=\"\"/></cfdi:Parte>"},
     {}},
    {"SchoolComplement",
     {H, C, "1110|1.0|Ana||Primaria|RVOE|"},
     {"xmlns:iedu=\"http://www.sat.gob.mx/iedu\"",
      "http://www.sat.gob.mx/iedu http://www.sat.gob.mx/sitio_internet/cfd/iedu/iedu.xsd",
      "<cfdi:ComplementoConcepto><iedu:instEducativas version=\"1.0\" nombreAlumno=\"Ana\" CURP=\"\" "
      "nivelEducativo=\"Primaria\" autRVOE=\"RVOE\"/></cfdi:ComplementoConcepto>"},
     {}},

    // Document taxes.
    {"TransferTotalFirstWhenFirst",
     {H, "2011|16.00", "2001|10.00"},
     {"<cfdi:Impuestos TotalImpuestosTrasladados=\"16.00\" TotalImpuestosRetenidos=\"10.00\"/>"},
     {}},
    {"TransferWritesEmptyRate",
     {H, "2010|002|Tasa||16.00"},
     {"<cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"\" Importe=\"16.00\"/>"},
     {}},
    {"TransfersBeforeWithholdings",
     {H, "2010|002|Tasa|0.160000|16.00", "2000|001|10.00"},
     {"<cfdi:Impuestos><cfdi:Traslados>",
      "</cfdi:Traslados><cfdi:Retenciones><cfdi:Retencion Impuesto=\"001\" Importe=\"10.00\"/>"},
     {}},
    {"NoTaxRecordNoTaxes", {H, C}, {}, {"Impuestos"}},

    // Payroll.
    {"EmptyPayrollRecordStillDeclares",
     {H, C, "3000|||||||||"},
     {"xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\"",
      "http://www.sat.gob.mx/nomina12 http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd"},
     {"Complemento", "Nomina "}},
    {"PayrollRenamedWithFlag",
     {H, C, "3000|1.2|O|2021-06-15||||||", "3101|CURP||", "3102|IP|", "3103||||||||||||||||||"},
     {"<nomina12:Nomina Version=\"1.2\" TipoNomina=\"O\" FechaPago=\"2021-06-15\"><nomina12:Emisor "
      "Curp=\"CURP\"><nomina12:EntidadSNCF "
      "OrigenRecurso=\"IP\"/></nomina12:Emisor><nomina12:Receptor/></nomina12:Nomina>"},
     {"N12", "FechaInicialPago", "nomina:", "CuentaBancaria"}},
    {"AccountFilledStaysFirst",
     {H, C, "3000|||||||||", "3103|CURP||||||||||||||0123456789|||"},
     {"<nomina12:Receptor CuentaBancaria=\"0123456789\" Curp=\"CURP\"/>"},
     {}},
    {"ReceiverAccentedNames",
     {H, C, "3000|||||||||", "3103||||P1W||||||||||||||", "3110|1|6|||"},
     {"Antigüedad=\"P1W\"", "NumAñosServicio=\"6\""},
     {}},
    {"OvertimeUnderTheSecondPerception",
     {H, C, "3000|||||||||", "3106|001|A|a|1|0", "3106|019|B|b|1|1", "3108|2|01|6|900.00"},
     {"Clave=\"B\"",
      "<nomina12:HorasExtra Dias=\"2\" TipoHoras=\"01\" HorasExtra=\"6\" "
      "ImportePagado=\"900.00\"/></nomina12:Percepcion>"},
     {}},
    {"EmptySubcontractingStillAdded",
     {H, C, "3000|||||||||", "3104||"},
     {"<nomina12:Receptor><nomina12:SubContratacion/></nomina12:Receptor>"},
     {}},
    {"RetirementBehindPerceptions",
     {H, C, "3000|||||||||", "3106|001|A|a|1|0", "3109|1||||0", "3110|1||||0"},
     {"ImporteExento=\"0\"/><nomina12:JubilacionPensionRetiro TotalUnaExhibicion=\"1\" "
      "IngresoNoAcumulable=\"0\"/><nomina12:SeparacionIndemnizacion TotalPagado=\"1\" IngresoNoAcumulable=\"0\"/>"},
     {"cfdi:JubilacionPensionRetiro"}},
    {"RetirementInFrontOfPerceptions",
     {H, C, "3000|||||||||", "3109|1||||0", "3106|001|A|a|1|0"},
     {"<nomina12:Percepciones><nomina12:JubilacionPensionRetiro", "/><nomina12:Percepcion "},
     {}},
    {"DeductionsAndOtherPayments",
     {H, C, "3000|||||||||", "3111|350.00|", "3112|002|00201|ISR|1850.00", "3113|002|00201|Subsidio|0.00", "3114|0.00",
      "3113|004|00401|Saldo|120.00", "3115|500.00|2020|380.00", "3116|2|02|"},
     {"<nomina12:Deducciones TotalOtrasDeducciones=\"350.00\"><nomina12:Deduccion TipoDeduccion=\"002\"",
      "<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago=\"002\"",
      "<nomina12:SubsidioAlEmpleo SubsidioCausado=\"0.00\"/>",
      "<nomina12:CompensacionSaldosAFavor SaldoAFavor=\"500.00\" Año=\"2020\" RemanenteSalFav=\"380.00\"/>",
      "<nomina12:Incapacidades><nomina12:Incapacidad DiasIncapacidad=\"2\" "
      "TipoIncapacidad=\"02\"/></nomina12:Incapacidades>"},
     {"cfdi:Compensacion"}},
    {"ValueWithNominaPrefixStays", {H, "130||nomina: Juan|||P01", "3000|||||||||"}, {"Nombre=\"nomina: Juan\""}, {}},
    {"EmptyPerFieldRecordsCreateNothing",
     {H, C, "3000|||||||||", "3101|||", "3102||", "3105|||||", "3109|||||", "3111||"},
     {},
     {"Complemento"}},

    // Other complements.
    {"EmptyComplementRecordsStillDeclare",
     {H, C, "3201||||", "3401|||||||||||", "3501|||"},
     {"xmlns:donat=\"http://www.sat.gob.mx/donat\" xmlns:implocal=\"http://www.sat.gob.mx/implocal\" "
      "xmlns:servicioparcial=\"http://www.sat.gob.mx/servicioparcialconstruccion\" xmlns:xsi=",
      "http://www.sat.gob.mx/donat http://www.sat.gob.mx/sitio_internet/cfd/donat/donat11.xsd "
      "http://www.sat.gob.mx/servicioparcialconstruccion "
      "http://www.sat.gob.mx/sitio_internet/cfd/servicioparcialconstruccion/servicioparcialconstruccion.xsd "
      "http://www.sat.gob.mx/implocal http://www.sat.gob.mx/sitio_internet/cfd/implocal/implocal.xsd\""},
     {"Complemento"}},
    {"Donation",
     {H, C, "3201|1.1|123|2019-03-15|leyenda"},
     {"<cfdi:Complemento><donat:Donatarias version=\"1.1\" noAutorizacion=\"123\" fechaAutorizacion=\"2019-03-15\" "
      "leyenda=\"leyenda\"/></cfdi:Complemento>"},
     {}},
    {"PaymentsDropTheDefaultNamespace",
     {H, C, "3301|"},
     {"<cfdi:Comprobante  Version=", "xmlns:pago10=\"http://www.sat.gob.mx/Pagos\"", "<pago10:Pagos Version=\"\"/>"},
     {"xmlns=\""}},
    {"WithoutPaymentsBothDeclarations",
     {H, C},
     {"<cfdi:Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" Version=", "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\""},
     {}},
    {"SecondPagosTakesThePago",
     {H, C, "3301|1.0", "3301|1.0", "3302|2021-06-30T13:20:00|03|MXN||1.00||||||||||"},
     {"<pago10:Pagos Version=\"1.0\"/><pago10:Pagos Version=\"1.0\"><pago10:Pago FechaPago="},
     {}},
    {"DocumentUnderTheSecondPago",
     {H, C, "3301|1.0", "3302|A||||||||||||||", "3302|B||||||||||||||", "3303|UUID|||||||||"},
     {"<pago10:Pago FechaPago=\"A\"/><pago10:Pago FechaPago=\"B\"><pago10:DoctoRelacionado "
      "IdDocumento=\"UUID\"/></pago10:Pago>"},
     {}},
    {"PaymentTaxes",
     {H, C, "3301|1.0", "3302|A||||||||||||||", "3304|", "3305|16.00", "3306||", "3307|002|Tasa|0.160000|16.00"},
     {"<pago10:Impuestos "
      "TotalImpuestosTrasladados=\"16.00\"><pago10:Retenciones><pago10:Retencion/></pago10:Retenciones>"
      "<pago10:Traslados><pago10:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" "
      "Importe=\"16.00\"/></pago10:Traslados></pago10:Impuestos>"},
     {"cfdi:Retencion", "cfdi:Traslado"}},
    {"PartialConstructionOnlyBuilding",
     {H, C, "3401|||Calle||||||||"},
     {"<servicioparcial:parcialesconstruccion><servicioparcial:Inmueble "
      "Calle=\"Calle\"/></servicioparcial:parcialesconstruccion>"},
     {}},
    {"LocalTaxesWithFlag",
     {H, C, "3501|1.0|1.00|2.00", "3503|B|2.00|2.00"},
     {"<implocal:ImpuestosLocales version=\"1.0\" TotaldeRetenciones=\"1.00\" "
      "TotaldeTraslados=\"2.00\"><implocal:TrasladosLocales"},
     {}},
    {"DeclarationAndLocationOrdersDiffer",
     {H, C, "1110||||||", "3401|1.0||||||||||", "3501|1.0||"},
     {"xmlns:iedu=", "xmlns:implocal=", "xmlns:servicioparcial=", "xmlns:xsi=",
      "xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/3 ", "iedu.xsd", "servicioparcialconstruccion.xsd",
      "implocal.xsd\""},
     {}},

    // Addenda.
    {"NoAddendaRecordNoAddenda", {H, C}, {}, {"Addenda", "Nimbosys"}},
    {"AddendaLastBehindConcepts",
     {H, C, addendaLine({})},
     {"</cfdi:Conceptos><cfdi:Addenda><Nimbosys><NSCuerpo/></Nimbosys></cfdi:Addenda>       </cfdi:Comprobante>"},
     {"Complemento"}},
    {"AddendaLastBehindTheComplement",
     {H, C, "3501|1.0|0.00|0.00", addendaLine({{3, "Ferretería"}})},
     {"</cfdi:Conceptos><cfdi:Complemento><implocal:ImpuestosLocales",
      "</cfdi:Complemento><cfdi:Addenda><Nimbosys><NSCuerpo Emisor_Nombre=\"Ferretería\"/></Nimbosys></cfdi:Addenda>"},
     {}},
    // Records after the addenda: the element behind the six blanks still gets its prefix, and the
    // addenda still ends the document.
    {"AddendaBeforeOtherRecords",
     {H, C, addendaLine({}), "120|AAA010101AAA||"},
     {"</cfdi:Conceptos>      <cfdi:Emisor "
      "Rfc=\"AAA010101AAA\"/><cfdi:Addenda><Nimbosys><NSCuerpo/></Nimbosys></cfdi:Addenda></cfdi:Comprobante>"},
     {"Complemento"}},
    {"AddendaBehindTheComplement",
     {H, C, addendaLine({{1, "7"}}), "3201|1.1|1|2019-03-15|x", addendaLine({{2, "B"}})},
     {"<cfdi:Complemento><donat:Donatarias",
      "</cfdi:Complemento><cfdi:Addenda><Nimbosys><NSCuerpo Emisor_Numero=\"7\"/><NSCuerpo "
      "Emisor_Clave=\"B\"/></Nimbosys></cfdi:Addenda>"},
     {}},
    {"AddendaWordInAValueStays",
     {H, "130||Adenda y Addenda|||G01", C, addendaLine({})},
     {"Nombre=\"Adenda y Addenda\""},
     {}},
    {"AddendaSegmentMapping",
     {H, C,
      addendaLine({{1, "s1"},
                   {113, "s113"},
                   {114, "s114"},
                   {115, "s115"},
                   {116, "s116"},
                   {181, "s181"},
                   {182, "s182"},
                   {183, "s183"},
                   {184, "s184"},
                   {185, "s185"},
                   {186, "s186"},
                   {187, "s187"},
                   {188, "s188"},
                   {202, "s202"}})},
     {"<NSCuerpo Emisor_Numero=\"s1\" Documento_Descuento_Pronto_Pago=\"s113\" Documento_Plazo_Pronto_Pago=\"s115\" "
      "Documento_N_bultos=\"s116\" Detalle_Importe_Descuento=\"s181\" Detalle_Importe_Sin_Descuento=\"s184\" "
      "Detalle_Texto_1=\"s188\" Detalle_Fecha_5=\"s202\"/>"},
     {"s114", "s182", "s183", "s185", "s186", "s187", "Detalle_Unidades", "Detalle_Total"}},
};

class RecordsTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordsTest, BuildsTheExpectedText) {
  const RecordCase& c = GetParam();
  std::string lines;
  for (const auto& l : c.lines) lines += l + "\r\n";
  const std::string text = cp1252ToUtf8(buildXml(cp(lines)));
  size_t from = 0;
  for (const auto& piece : c.present) {
    const size_t at = text.find(piece, from);
    EXPECT_NE(at, std::string::npos) << "missing (in order): " << piece << "\nin: " << text;
    if (at != std::string::npos) from = at + piece.size();
  }
  for (const auto& piece : c.absent)
    EXPECT_EQ(text.find(piece), std::string::npos) << "unexpected: " << piece << "\nin: " << text;
}

INSTANTIATE_TEST_SUITE_P(Records, RecordsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A header without a date takes the clock's local date and time, even in a day's last second.
TEST(RecordsTest, EmptyDateIsNowLocal) {
  ScopedNow fixed(localInstant({2024, 12, 31, 23, 59, 59}));
  const std::string text = buildXml(layout({"100||||||||||||||||"}));
  EXPECT_NE(text.find("Fecha=\"2024-12-31T23:59:59\""), std::string::npos) << text;
}

TEST(RecordsTest, FlagsResetPerRun) {
  TDataModuleGeneraCFDI33 generator;
  generator.ArmaXML(splitLines(layout({H40, C40, "3000|||||||||", addendaLine({})})), "");
  const std::string second = generator.ArmaXML(splitLines(layout({H, C})), "");
  EXPECT_EQ(second.find("nomina12"), std::string::npos);
  EXPECT_EQ(second.find("cfd/4"), std::string::npos);
  EXPECT_EQ(second.find("Addenda"), std::string::npos);
  const ModuleFlags& flags = generator.Flags();
  EXPECT_FALSE(flags.FlagNomina12 || flags.FlagAddenda || flags.FlagIedu || flags.FlagPagos || flags.FlagDonat ||
               flags.FlagImpLocal || flags.FlagServicioParcial || flags.FlagCfdi40);
}

}  // namespace
}  // namespace fe::generator::test
