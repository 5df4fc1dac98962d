// The CFDI 4.0 report schema as tables: one run table per dataset, then the dataset tree.
// Templates bind to these names, types and widths; they must not change. Names outside ASCII
// (`Año`, `Antigüedad`...) are UTF-8 here, as everywhere in memory.
#include "report/data/schema_40.h"

#include "report/data/schema_33.h"

#include <vector>

namespace fe::report {
namespace {

// Short aliases for the FieldType values, so each table row fits on one line. A row is a FieldRun:
// a space-separated list of names, a type, a width and a flag. Each name becomes its own field
// with the row's type and width, as the counts above the tables show. For example,
// ClientDataSetTraslado's four rows hold Base (1), Impuesto TipoFactor (2), TasaOCuota Importe (2)
// and ImpuestoTexto (1), which makes six fields. Rows of kBcd, kDate, kInteger, kSmallInt and
// kDataset give no width; each kString row in these tables sets one.
constexpr FieldType kString = FieldType::String, kBcd = FieldType::Bcd, kDate = FieldType::Date,
                    kInteger = FieldType::Integer, kSmallInt = FieldType::SmallInt, kDataset = FieldType::Dataset;
// Sets the fourth member of a row to true; rows that leave it out keep that member's default.
// Every row flagged this way in these tables is a kString run. They are the …Texto printable
// forms, TituloComprobante and the ImporteconLetraIngles run at width 255, plus fechahora at 20
// and the CadenaOriginal names at 99999. No kDataset row carries the flag.
constexpr bool kCalc = true;

// cdsXML (59 fields)
const FieldRun kCdsXMLFields[] = {
    {"ImporteconLetraIngles ImporteConLetra ImporteLetra ImporteIngles", kString, 255, kCalc},
    {"fechahora", kString, 20, kCalc},
    {"CadenaOriginal CadenaOriginalCCDS CadenaOriginalCFDI", kString, 99999, kCalc},
    {"Version", kString, 31},
    {"Serie", kString, 25},
    {"Folio", kString, 40},
    {"Fecha", kDate},
    {"Sello FormaPago NoCertificado Certificado", kString, 31},
    {"CondicionesDePago", kString, 1000},
    {"SubTotal Descuento", kBcd},
    {"Moneda", kString, 31},
    {"TipoCambio Total", kBcd},
    {"TipoDeComprobante Exportacion MetodoPago LugarExpedicion Confirmacion "
     "Periodicidad Meses",
     kString, 31},
    {"Año", kSmallInt},
    {"Emisor_Rfc", kString, 13},
    {"Emisor_Nombre", kString, 254},
    {"RegimenFiscal FacAtrAdquirente", kString, 31},
    {"Receptor_Rfc", kString, 13},
    {"Receptor_Nombre", kString, 254},
    {"DomicilioFiscalReceptor ResidenciaFiscal", kString, 31},
    {"NumRegIdTrib", kString, 40},
    {"RegimenFiscalReceptor UsoCFDI", kString, 31},
    {"TotalImpuestosRetenidos TotalImpuestosTrasladados", kBcd},
    {"CfdiRelacionados Concepto Retencion Traslado Complemento NSCuerpo", kDataset},
    // Printable forms: codes with their catalogue descriptions, dates with their time, the title.
    {"FormaPagoTexto MetodoPagoTexto UsoCFDITexto RegimenFiscalTexto RegimenFiscalReceptorTexto "
     "TipoDeComprobanteTexto ExportacionTexto FechaEmisionTexto FechaTimbradoTexto TituloComprobante",
     kString, 255, kCalc},
};

// cdsConcepto (20 fields)
const FieldRun kCdsConceptoFields[] = {
    {"ClaveProdServ", kString, 31},
    {"NoIdentificacion", kString, 100},
    {"Cantidad", kBcd},
    {"ClaveUnidad", kString, 31},
    {"Unidad", kString, 20},
    {"Descripcion", kString, 1000},
    {"ValorUnitario Importe Descuento", kBcd},
    {"ObjetoImp", kString, 31},
    {"RfcACuentaTerceros", kString, 13},
    {"NombreACuentaTerceros", kString, 254},
    {"RegimenFiscalACuentaTerceros DomicilioFiscalACuentaTerceros", kString, 31},
    {"Traslado Retencion InformacionAduanera CuentaPredial Parte", kDataset},
    {"ObjetoImpTexto", kString, 255, kCalc},
};

// cdsInfoAduanera (1 fields)
const FieldRun kCdsInfoAduaneraFields[] = {
    {"NumeroPedimento", kString, 31},
};

// ClientDataSetTraslado (6 fields)
const FieldRun kClientDataSetTrasladoFields[] = {
    {"Base", kBcd},
    {"Impuesto TipoFactor", kString, 31},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetRetencion (3 fields)
const FieldRun kClientDataSetRetencionFields[] = {
    {"Impuesto", kString, 31},
    {"Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetConceptoParte (8 fields)
const FieldRun kClientDataSetConceptoParteFields[] = {
    {"ClaveProdServ", kString, 31},    {"NoIdentificacion", kString, 100}, {"Cantidad", kBcd},
    {"Unidad", kString, 20},           {"Descripcion", kString, 1000},     {"ValorUnitario Importe", kBcd},
    {"InformacionAduanera", kDataset},
};

// ClientDataSetPercepcion12 (8 fields)
const FieldRun kClientDataSetPercepcion12Fields[] = {
    {"TipoPercepcion", kString, 31}, {"Clave", kString, 15},
    {"Concepto", kString, 100},      {"ImporteGravado ImporteExento ValorMercado PrecioAlOtorgarse", kBcd},
    {"HorasExtra", kDataset},
};

// ClientDataSetDeduccion12 (4 fields)
const FieldRun kClientDataSetDeduccion12Fields[] = {
    {"TipoDeduccion", kString, 31},
    {"Clave", kString, 15},
    {"Concepto", kString, 100},
    {"Importe", kBcd},
};

// ClientDataSetOtroPago12 (8 fields)
const FieldRun kClientDataSetOtroPago12Fields[] = {
    {"TipoOtroPago", kString, 31},
    {"Clave", kString, 15},
    {"Concepto", kString, 100},
    {"Importe SubsidioCausado SaldoAFavor", kBcd},
    {"Año", kSmallInt},
    {"RemanenteSalFav", kBcd},
};

// ClientDataSetIncapacidad12 (3 fields)
const FieldRun kClientDataSetIncapacidad12Fields[] = {
    {"DiasIncapacidad", kInteger},
    {"TipoIncapacidad", kString, 31},
    {"ImporteMonetario", kBcd},
};

// ClientDataSetHorasExtra12 (4 fields)
const FieldRun kClientDataSetHorasExtra12Fields[] = {
    {"Dias", kInteger},
    {"TipoHoras", kString, 31},
    {"HorasExtra", kInteger},
    {"ImportePagado", kBcd},
};

// ClientDataSetCFDIRelacionados (2 fields)
const FieldRun kClientDataSetCFDIRelacionadosFields[] = {
    {"TipoRelacion", kString, 31},
    {"CfdiRelacionado", kDataset},
};

// ClientDataSetConceptoTraslado (6 fields)
const FieldRun kClientDataSetConceptoTrasladoFields[] = {
    {"Base", kBcd},
    {"Impuesto TipoFactor", kString, 31},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetConceptoRetencion (6 fields)
const FieldRun kClientDataSetConceptoRetencionFields[] = {
    {"Base", kBcd},
    {"Impuesto TipoFactor", kString, 31},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetSubContratacion (2 fields)
const FieldRun kClientDataSetSubContratacionFields[] = {
    {"RfcLabora", kString, 13},
    {"PorcentajeTiempo", kBcd},
};

// ClientDataSetPago (16 fields, the payment's own taxes and the printable payment form)
const FieldRun kClientDataSetPagoFields[] = {
    {"FechaPago", kDate},
    {"FormaDePagoP MonedaP", kString, 31},
    {"TipoCambioP Monto", kBcd},
    {"NumOperacion", kString, 100},
    {"RfcEmisorCtaOrd", kString, 13},
    {"NomBancoOrdExt", kString, 300},
    {"CtaOrdenante", kString, 50},
    {"RfcEmisorCtaBen", kString, 31},
    {"CtaBeneficiario", kString, 50},
    {"TipoCadPago CertPago", kString, 31},
    {"CadPago", kString, 8192},
    {"SelloPago", kString, 31},
    {"DoctoRelacionado", kDataset},
    {"RetencionP TrasladoP", kDataset},
    {"FormaDePagoPTexto", kString, 255, kCalc},
};

// ClientDataSet1PagoDoctoRelacionado (13 fields)
const FieldRun kClientDataSet1PagoDoctoRelacionadoFields[] = {
    {"IdDocumento", kString, 36},
    {"Serie", kString, 25},
    {"Folio", kString, 40},
    {"MonedaDR", kString, 31},
    {"EquivalenciaDR", kBcd},
    {"NumParcialidad", kInteger},
    {"ImpSaldoAnt ImpPagado ImpSaldoInsoluto", kBcd},
    {"ObjetoImpDR", kString, 31},
    {"RetencionDR TrasladoDR", kDataset},
    {"ObjetoImpDRTexto", kString, 255, kCalc},
};

// Details added to the published tree so that templates can print them: the property accounts of
// a concept (a 4.0 concept may carry several), and the taxes of each paid document and of each
// payment (Pagos 2.0). Names follow the tree's pattern; what the tree fixes is unchanged.
const FieldRun kClientDataSetConceptoCuentaPredialFields[] = {
    {"Numero", kString, 150},
};
// The fields of RetencionDR and TrasladoDR, in the order the transformation has always given them.
const FieldRun kClientDataSetPagoImpuestoDRFields[] = {
    {"ImpuestoDR TipoFactorDR", kString, 31},
    {"BaseDR TasaOCuotaDR ImporteDR", kBcd},
    {"ImpuestoDRTexto", kString, 255, kCalc},
};
// Payment-level retentions hold three fields, ImpuestoP, ImporteP and ImpuestoPTexto, with no base
// or factor. So this table differs from the TrasladoP one, unlike RetencionDR and TrasladoDR,
// which share a single table. Its shape follows ClientDataSetRetencion with a P suffix. kLinks40
// places it under ClientDataSetPago through the nested field RetencionP, the first name of the
// Pago row "RetencionP TrasladoP". The name must match in both places when either one is edited.
const FieldRun kClientDataSetPagoRetencionPFields[] = {
    {"ImpuestoP", kString, 31},
    {"ImporteP", kBcd},
    {"ImpuestoPTexto", kString, 255, kCalc},
};
// Payment-level transfers hold six fields in ClientDataSetTraslado's order with a P suffix: BaseP,
// ImpuestoP, TipoFactorP, TasaOCuotaP, ImporteP, then the flagged ImpuestoPTexto. kLinks40 places
// this dataset under ClientDataSetPago through TrasladoP, the second name of that row. Like every
// other table here, its names, types and widths are what templates bind to.
const FieldRun kClientDataSetPagoTrasladoPFields[] = {
    {"BaseP", kBcd},
    {"ImpuestoP TipoFactorP", kString, 31},
    {"TasaOCuotaP ImporteP", kBcd},
    {"ImpuestoPTexto", kString, 255, kCalc},
};

// ClientDataSetCfdiRelacionado (1 fields)
const FieldRun kClientDataSetCfdiRelacionadoFields[] = {
    {"UUID", kString, 31},
};

// ClientDataSetComplementos (385 fields)
const FieldRun kClientDataSetComplementosFields[] = {
    {"SubContratacion Percepcion Deduccion OtroPago Incapacidad Pago Cargo Propietario "
     "Destinatario Mercancia ConceptoConsumoDeCombustibles Customs lineItem "
     "TotalAllowanceCharge ConceptoEstadoDeCuentaCombustibl Contabilidad DescInmueble "
     "DatosEnajenanteCopSC DatosAdquirienteCopSC VehiculosUsadosEnajenadoPermAlFa "
     "SPEI_Tercero Concepto InformacionAduanera",
     kDataset},
    {"Donatarias_version noAutorizacion", kString, 31},
    {"fechaAutorizacion", kDate},
    {"leyenda Version1 TimbreFiscalDigital_UUID FechaTimbrado1 RfcProvCertif", kString, 31},
    {"Leyenda_1", kString, 150},
    {"SelloCFD NoCertificadoSAT SelloSAT Nomina_Version TipoNomina", kString, 31},
    {"FechaPago FechaInicialPago FechaFinalPago", kDate},
    {"NumDiasPagados TotalPercepciones TotalDeducciones TotalOtrosPagos", kBcd},
    {"Emisor_Curp", kString, 31},
    {"RegistroPatronal", kString, 20},
    {"RfcPatronOrigen", kString, 13},
    {"OrigenRecurso", kString, 31},
    {"MontoRecursoPropio", kBcd},
    {"Receptor_Curp", kString, 31},
    {"NumSeguridadSocial", kString, 15},
    {"FechaInicioRelLaboral", kDate},
    {"Antigüedad TipoContrato Sindicalizado TipoJornada TipoRegimen", kString, 31},
    {"NumEmpleado", kString, 15},
    {"Departamento Puesto", kString, 100},
    {"RiesgoPuesto PeriodicidadPago Banco", kString, 31},
    // A CLABE has 18 digits and accounts may start with zeros: text, as in the 3.3 schema.
    {"CuentaBancaria", kString, 40},
    {"SalarioBaseCotApor SalarioDiarioIntegrado", kBcd},
    {"ClaveEntFed", kString, 31},
    {"TotalSueldos TotalSeparacionIndemnizacion TotalJubilacionPensionRetiro "
     "TotalGravado TotalExento TotalUnaExhibicion TotalParcialidad MontoDiario "
     "IngresoAcumulable1 IngresoNoAcumulable1 TotalPagado",
     kBcd},
    {"NumAñosServicio", kInteger},
    {"UltimoSueldoMensOrd IngresoAcumulable2 IngresoNoAcumulable2 "
     "TotalOtrasDeducciones TotalImpuestosRetenidos",
     kBcd},
    {"Pagos_Version", kString, 31},
    {"TotalRetencionesIVA TotalRetencionesISR TotalRetencionesIEPS "
     "TotalTrasladosBaseIVA16 TotalTrasladosImpuestoIVA16 TotalTrasladosBaseIVA8 "
     "TotalTrasladosImpuestoIVA8 TotalTrasladosBaseIVA0 TotalTrasladosImpuestoIVA0 "
     "TotalTrasladosBaseIVAExento MontoTotalPagos",
     kBcd},
    {"version1_1 fechadeTransito tipoTransito Via TipoId NumeroId Nacionalidad "
     "EmpresaTransporte IdTransporte Aerolineas_Version",
     kString, 31},
    {"TUA TotalCargos", kBcd},
    {"Version2", kString, 31},
    {"Serie", kString, 25},
    {"NumFolDesVeh", kString, 20},
    {"Marca1 TipooClase1", kString, 50},
    {"Año1", kSmallInt},
    {"Modelo1", kString, 31},
    {"NIV1 NumSerie1", kString, 17},
    {"NumPlacas1", kString, 10},
    {"NumMotor1", kString, 17},
    {"NumFolTarjCir1 NumPedImp", kString, 40},
    {"Fecha", kDate},
    {"Aduana1 Version3", kString, 31},
    {"Folio", kString, 40},
    {"ComercioExterior_Version MotivoTraslado TipoOperacion ClaveDePedimento", kString, 31},
    {"CertificadoOrigen", kInteger},
    {"NumCertificadoOrigen", kString, 40},
    {"NumeroExportadorConfiable", kString, 50},
    {"Incoterm", kString, 31},
    {"Subdivision", kInteger},
    {"Observaciones", kString, 300},
    {"TipoCambioUSD TotalUSD", kBcd},
    {"Emisor_Curp_1", kString, 31},
    {"Domicilio_Calle", kString, 100},
    {"Domicilio_NumeroExterior Domicilio_NumeroInterior", kString, 55},
    {"Domicilio_Colonia Domicilio_Localidad", kString, 31},
    {"Domicilio_Referencia", kString, 250},
    {"Domicilio_Municipio Domicilio_Estado Domicilio_Pais Domicilio_CodigoPostal", kString, 31},
    {"NumRegIdTrib", kString, 40},
    {"Domicilio_Calle_1", kString, 100},
    {"Domicilio_NumeroExterior_1 Domicilio_NumeroInterior_1", kString, 55},
    {"Domicilio_Colonia_1 Domicilio_Localidad_1", kString, 31},
    {"Domicilio_Referencia_1", kString, 250},
    {"Domicilio_Municipio_1 Domicilio_Estado_1 Domicilio_Pais_1 "
     "Domicilio_CodigoPostal_1 version2_1 tipoOperacion1 numeroDeCuenta1",
     kString, 31},
    {"subTotal1 total1", kBcd},
    {"type1 contentVersion documentStructureVersion documentStatus entityType", kString, 31},
    {"code", kString, 3},
    {"text text_1 text_2 text_3 text_4 text_5 text_6 text_7 text_8 text_9 text_10 "
     "text_11 text_12 text_13 text_14",
     kString, 255},
    {"type2", kString, 31},
    {"ReferenceDate", kDate},
    {"type3", kString, 31},
    {"referenceIdentification referenceIdentification_1 referenceIdentification_2 "
     "referenceIdentification_3 referenceIdentification_4 referenceIdentification_5 "
     "referenceIdentification_6 referenceIdentification_7 referenceIdentification_8 "
     "referenceIdentification_9 referenceIdentification_1_1 "
     "referenceIdentification_1_2 referenceIdentification_1_3 "
     "referenceIdentification_1_4 referenceIdentification_1_5 "
     "referenceIdentification_1_6 referenceIdentification_1_7 "
     "referenceIdentification_1_8 referenceIdentification_1_9 "
     "referenceIdentification_1_10 referenceIdentification_2_1 "
     "referenceIdentification_2_2 referenceIdentification_2_3 "
     "referenceIdentification_2_4 referenceIdentification_2_5 "
     "referenceIdentification_2_6 referenceIdentification_2_7 "
     "referenceIdentification_2_8 referenceIdentification_2_9 "
     "referenceIdentification_2_10",
     kString, 35},
    {"ReferenceDate_1", kDate},
    {"gln", kString, 31},
    {"text_15", kString, 35},
    {"gln_1 type4 gln_2", kString, 31},
    {"name streetAddressOne city", kString, 35},
    {"postalCode", kString, 9},
    {"gln_3 type5", kString, 31},
    {"name_1 streetAddressOne_1 city_1", kString, 35},
    {"postalCode_1", kString, 9},
    {"currencyISOCode", kString, 31},
    {"currencyFunction currencyFunction_1 currencyFunction_2", kString, 16},
    {"rateOfChange", kBcd},
    {"paymentTermsEvent PaymentTermsRelationTime", kString, 15},
    {"netPaymentTermsType", kString, 22},
    {"timePeriod", kString, 6},
    {"value", kString, 5},
    {"discountType", kString, 28},
    {"percentage", kString, 5},
    {"allowanceChargeType", kString, 16},
    {"settlementType", kString, 11},
    {"sequenceNumber", kString, 15},
    {"specialServicesType", kString, 3},
    {"base", kString, 31},
    {"percentage_1 Amount", kBcd},
    {"Divisas_version Divisas_tipoOperacion tipoOperacion2 numeroDeCuenta2", kString, 31},
    {"subTotal2 total2", kBcd},
    {"ImpuestosLocales_version", kString, 31},
    {"TotaldeRetenciones TotaldeTraslados", kBcd},
    {"ImpLocRetenido", kString, 31},
    {"TasadeRetencion Importe", kBcd},
    {"ImpLocTrasladado", kString, 31},
    {"TasadeTraslado TrasladosLocales_Importe", kBcd},
    {"INE_Version TipoProceso TipoComite", kString, 31},
    {"IdContabilidad", kInteger},
    {"ClaveEntidad Ambito LeyendasFiscales_version NotariosPublicos_Version", kString, 31},
    {"NumInstrumentoNotarial", kInteger},
    {"FechaInstNotarial", kDate},
    {"MontoOperacion Subtotal1_1 IVA1", kBcd},
    {"CURP", kString, 31},
    {"NumNotaria", kInteger},
    {"EntidadFederativa", kString, 31},
    {"Adscripcion", kString, 255},
    {"CoproSocConyugalE1", kString, 31},
    {"DatosUnEnajenante_Nombre", kString, 254},
    {"ApellidoPaterno1 ApellidoMaterno1", kString, 200},
    {"DatosUnEnajenante_RFC", kString, 13},
    {"DatosUnEnajenante_CURP CoproSocConyugalE2", kString, 31},
    {"DatosUnAdquiriente_Nombre", kString, 254},
    {"ApellidoPaterno2 ApellidoMaterno2", kString, 200},
    {"DatosUnAdquiriente_RFC", kString, 13},
    {"DatosUnAdquiriente_CURP Version4 TipoBien", kString, 31},
    {"OtrosTipoBien", kString, 255},
    {"TituloAdquirido", kString, 31},
    {"OtrosTituloAdquirido", kString, 255},
    {"Subtotal2_1 IVA2", kBcd},
    {"FechaAdquisicion", kDate},
    {"CaracterísticasDeObraoPieza PagoEnEspecie_Version CvePIC FolioSolDon "
     "PzaArtNombre PzaArtTecn PzaArtAProd PzaArtDim version3_1 ClaveVehicular Placa",
     kString, 31},
    {"RFCPF", kString, 13},
    {"Version5 TipoDeDecreto VehEnaj1", kString, 31},
    {"Año2", kSmallInt},
    {"Modelo2", kString, 31},
    {"NumPlacas2", kString, 10},
    {"RFC1", kString, 13},
    {"VehEnaj2", kString, 31},
    {"PrecioVehUsado", kBcd},
    {"TipoVeh", kString, 31},
    {"Marca2 TipooClase2", kString, 50},
    {"Año3", kSmallInt},
    {"Modelo3", kString, 31},
    {"NIV2 NumSerie2", kString, 17},
    {"NumPlacas3", kString, 10},
    {"NumMotor2", kString, 17},
    {"NumFolTarjCir2", kString, 40},
    {"NumFolAvisoint", kString, 20},
    {"NumPedIm", kString, 40},
    {"Aduana2", kString, 31},
    {"FechaRegulVeh", kDate},
    {"Foliofiscal", kString, 36},
    {"Año4", kSmallInt},
    {"Modelo4", kString, 31},
    {"NumPlacas4", kString, 10},
    {"RFC2", kString, 13},
    {"Version6", kString, 31},
    {"NumPerLicoAut", kString, 40},
    {"Calle", kString, 100},
    {"NoExterior", kString, 55},
    {"NoInterior", kString, 30},
    {"Colonia Localidad", kString, 31},
    {"Referencia", kString, 250},
    {"Municipio Estado CodigoPostal version4_1 TimbreFiscalDigital_UUID_1 "
     "FechaTimbrado2 selloCFD_1 noCertificadoSAT_1 selloSAT_1 ValesDeDespensa_version "
     "tipoOperacion3",
     kString, 31},
    {"registroPatronal_1", kString, 20},
    {"numeroDeCuenta3", kString, 31},
    {"ValesDeDespensa_total", kBcd},
    {"VehiculoUsado_Version", kString, 31},
    {"montoAdquisicion montoEnajenacion", kBcd},
    {"claveVehicular_1", kString, 7},
    {"marca tipo", kString, 50},
    {"modelo", kString, 31},
    {"numeroMotor numeroSerie NIV3", kString, 17},
    {"valor", kBcd},
    {"Leyenda_2", kDataset},
    {"TipoNominaTexto PeriodicidadPagoTexto TipoContratoTexto TipoRegimenTexto TipoJornadaTexto "
     "RiesgoPuestoTexto",
     kString, 255, kCalc},
};

// The addenda fields of 3.3 with every 255-wide text narrowed to 31; other widths stay.
std::vector<FieldRun> nimboSysFields40() {
  // The 3.3 runs arrive as a span of const FieldRun, so the narrowed list needs storage of its
  // own. This vector receives exactly one run per 3.3 run, in the same order, and it starts empty.
  // An empty 3.3 span therefore yields an empty result.
  std::vector<FieldRun> runs;
  // The loop variable is a copy of each FieldRun, not a reference. Changing run.size below edits
  // only what goes into runs, and the span's elements keep their widths for the 3.3 addenda
  // dataset, which still uses them.
  for (FieldRun run : nimboSysFields33()) {
    // Only an exact match narrows. A kString run of width 255 becomes 31, while widths such as
    // 254, 1000 or 20, and every non-string run, pass through unchanged. The test ignores the
    // fourth member, so a flagged 255-wide string narrows as well. Because one run can list
    // several names, one match narrows all of them: a run of three names at 255 yields three
    // fields of width 31.
    if (run.type == kString && run.size == 255) run.size = 31;
    // Every run is appended, narrowed or not. The 4.0 addenda dataset therefore keeps the 3.3
    // names, types, flags and order, and differs only in the widths changed above. Field positions
    // that templates rely on stay the same between the two schemas.
    runs.push_back(run);
  }
  // Returned by value. schema40 calls this only once, while initialising its static nimboSys, so
  // the copy-and-narrow pass runs a single time per program however often the schema is asked for.
  return runs;
}

// clang-format off
const std::vector<DatasetLink> kLinks40 = {
    // dataset, master, nested field, data source, pipeline, user name
    {"cdsXML", "", "", "DataSourceGenerales", "ppDBPipelineDatosFactura", "DatosFactura"},
    {"cdsConcepto", "cdsXML", "Concepto", "DataSourceConcepto", "ppDBPipelineDatosDetalleFactura", "DatosDetalleFactura"},
    {"cdsInfoAduanera", "cdsConcepto", "InformacionAduanera", "DataSourceConceptoInformacionAduanera", "ppDBPipelineConceptoInformacionAduanera", "DatosInformacionAduanera"},
    {"ClientDataSetConceptoParte", "cdsConcepto", "Parte", "DataSourceConceptoParte", "ppDBPipelineConceptoParte", "ConceptoParte"},
    {"ClientDataSetConceptoTraslado", "cdsConcepto", "Traslado", "DataSourceConceptoTraslado", "ppDBPipelineConceptoTraslado", "DatosConceptoTraslado"},
    {"ClientDataSetConceptoRetencion", "cdsConcepto", "Retencion", "DataSourceConceptoRetencion", "ppDBPipelineConceptoRetencion", "DatosConceptoRetencion"},
    {"ClientDataSetTraslado", "cdsXML", "Traslado", "DataSourceTraslado", "ppDBPipelineDatosTraslado", "DatosTraslado"},
    {"ClientDataSetRetencion", "cdsXML", "Retencion", "DataSourceRetencion", "ppDBPipelineDatosRetencion", "DatosRetencion"},
    {"ClientDataSetCFDIRelacionados", "cdsXML", "CfdiRelacionados", "DataSourceCFDIRelacionados", "ppDBPipelineCFDIRelacionados", "CFDIRelacionados"},
    {"ClientDataSetCfdiRelacionado", "ClientDataSetCFDIRelacionados", "CfdiRelacionado", "DataSourceCfdiRelacionado", "ppDBPipelineCfdiRelacionado", "DatosCFDIRelacionado"},
    {"ClientDataSetNimboSys", "cdsXML", "NSCuerpo", "DataSourceNimboSys", "ppDBPipelineNimboSys", "AdendaPropia"},
    {"ClientDataSetComplementos", "cdsXML", "Complemento", "DataSourceComplementos", "ppDBPipelineComplementos", "Complementos"},
    {"ClientDataSetPercepcion12", "ClientDataSetComplementos", "Percepcion", "DataSourcePercepcion12", "ppDBPipelinePercepcion12", "DBPipelinePercepcion12"},
    {"ClientDataSetHorasExtra12", "ClientDataSetPercepcion12", "HorasExtra", "DataSourceHorasExtra12", "ppDBPipelineHorasExtra12", "DatosHorasExtras12"},
    {"ClientDataSetDeduccion12", "ClientDataSetComplementos", "Deduccion", "DataSourceDeduccion12", "ppDBPipelineDeduccion12", "DBPipelineDeduccion12"},
    {"ClientDataSetOtroPago12", "ClientDataSetComplementos", "OtroPago", "DataSourceOtroPago12", "ppDBPipelineOtroPago12", "DBPipelineOtroPago12"},
    {"ClientDataSetIncapacidad12", "ClientDataSetComplementos", "Incapacidad", "DataSourceIncapacidad12", "ppDBPipelineIncapacidad12", "DBPipelineIncapacidad12"},
    {"ClientDataSetSubContratacion", "ClientDataSetComplementos", "SubContratacion", "DataSourceSubContratacion", "ppDBPipelineSubContratacion", "DatosSubContratacion"},
    {"ClientDataSetPago", "ClientDataSetComplementos", "Pago", "DataSourcePago", "ppDBPipelinePAgo", "DatosPago"},
    {"ClientDataSet1PagoDoctoRelacionado", "ClientDataSetPago", "DoctoRelacionado", "DataSourcePagoDoctoRelacionado", "ppDBPipelinePagoDoctoRelacionado", "DatosPagoDoctoRelacionado"},
    // Added details (see their field tables).
    {"ClientDataSetConceptoCuentaPredial", "cdsConcepto", "CuentaPredial", "DataSourceConceptoCuentaPredial", "ppDBPipelineConceptoCuentaPredial", "DatosConceptoCuentaPredial"},
    {"ClientDataSetPagoRetencionDR", "ClientDataSet1PagoDoctoRelacionado", "RetencionDR", "DataSourcePagoRetencionDR", "ppDBPipelinePagoRetencionDR", "DatosPagoRetencionDR"},
    {"ClientDataSetPagoTrasladoDR", "ClientDataSet1PagoDoctoRelacionado", "TrasladoDR", "DataSourcePagoTrasladoDR", "ppDBPipelinePagoTrasladoDR", "DatosPagoTrasladoDR"},
    {"ClientDataSetPagoRetencionP", "ClientDataSetPago", "RetencionP", "DataSourcePagoRetencionP", "ppDBPipelinePagoRetencionP", "DatosPagoRetencionP"},
    {"ClientDataSetPagoTrasladoP", "ClientDataSetPago", "TrasladoP", "DataSourcePagoTrasladoP", "ppDBPipelinePagoTrasladoP", "DatosPagoTrasladoP"},
};
// clang-format on

}  // namespace

// Builds the 4.0 schema on the first call and returns the same object afterwards; C++ initialises
// a function-local static once, even when the first calls come from several threads. The spec
// holds the label "CFDI 4.0", one field table per dataset and the kLinks40 tree. The 25 datasets
// listed here and the 25 entries of kLinks40 name the same set. Each link that has a master names
// a nested field that is a kDataset name in that master's table, such as cdsConcepto's "Traslado
// Retencion InformacionAduanera CuentaPredial Parte". Adding a dataset takes a table, an entry
// here and a link.
const SchemaSpec& schema40() {
  // Declared before schema because schema's ClientDataSetNimboSys entry refers to this vector.
  // Statics in one function are built in declaration order and destroyed in reverse, so nimboSys
  // exists before schema is built and outlives it. The other tables are arrays fixed at compile
  // time; these runs are derived at run time from the 3.3 table through nimboSysFields40.
  static const std::vector<FieldRun> nimboSys = nimboSysFields40();
  // Entries pair with kLinks40 by dataset name; the two lists use different orders. One nested
  // name can lead to different datasets under different masters: Traslado under cdsXML is
  // ClientDataSetTraslado, while under cdsConcepto it is ClientDataSetConceptoTraslado.
  // ClientDataSetPagoRetencionDR and ClientDataSetPagoTrasladoDR both use
  // kClientDataSetPagoImpuestoDRFields, so editing that table changes both datasets. The concept
  // Traslado and Retencion tables have the same content but separate arrays, so editing one leaves
  // the other as it is. Some kDataset names, such as ConceptoParte's InformacionAduanera or
  // Complementos' Cargo and Leyenda_2, have no entry or link here.
  static const SchemaSpec schema{"CFDI 4.0",
                                 {
                                     {"cdsXML", kCdsXMLFields},
                                     {"cdsConcepto", kCdsConceptoFields},
                                     {"cdsInfoAduanera", kCdsInfoAduaneraFields},
                                     {"ClientDataSetTraslado", kClientDataSetTrasladoFields},
                                     {"ClientDataSetRetencion", kClientDataSetRetencionFields},
                                     {"ClientDataSetConceptoParte", kClientDataSetConceptoParteFields},
                                     {"ClientDataSetPercepcion12", kClientDataSetPercepcion12Fields},
                                     {"ClientDataSetDeduccion12", kClientDataSetDeduccion12Fields},
                                     {"ClientDataSetOtroPago12", kClientDataSetOtroPago12Fields},
                                     {"ClientDataSetIncapacidad12", kClientDataSetIncapacidad12Fields},
                                     {"ClientDataSetHorasExtra12", kClientDataSetHorasExtra12Fields},
                                     {"ClientDataSetCFDIRelacionados", kClientDataSetCFDIRelacionadosFields},
                                     {"ClientDataSetConceptoTraslado", kClientDataSetConceptoTrasladoFields},
                                     {"ClientDataSetConceptoRetencion", kClientDataSetConceptoRetencionFields},
                                     {"ClientDataSetSubContratacion", kClientDataSetSubContratacionFields},
                                     {"ClientDataSetPago", kClientDataSetPagoFields},
                                     {"ClientDataSet1PagoDoctoRelacionado", kClientDataSet1PagoDoctoRelacionadoFields},
                                     {"ClientDataSetCfdiRelacionado", kClientDataSetCfdiRelacionadoFields},
                                     {"ClientDataSetComplementos", kClientDataSetComplementosFields},
                                     {"ClientDataSetNimboSys", nimboSys},
                                     {"ClientDataSetConceptoCuentaPredial", kClientDataSetConceptoCuentaPredialFields},
                                     {"ClientDataSetPagoRetencionDR", kClientDataSetPagoImpuestoDRFields},
                                     {"ClientDataSetPagoTrasladoDR", kClientDataSetPagoImpuestoDRFields},
                                     {"ClientDataSetPagoRetencionP", kClientDataSetPagoRetencionPFields},
                                     {"ClientDataSetPagoTrasladoP", kClientDataSetPagoTrasladoPFields},
                                 },
                                 kLinks40};
  // Returns a reference to the static, which stays valid for the rest of the program. Every call
  // returns the same object, and nothing in this file changes it after construction, so callers
  // may keep the reference instead of calling again.
  return schema;
}

}  // namespace fe::report
