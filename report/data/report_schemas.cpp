// The report schemas (CFDI 3.3, FormatStudio's copy of it, CFDI 4.0) as one table: each row of a
// field list says which schemas declare it, so what they share is written once and every
// difference between them is a pair of adjacent rows. Templates bind to these names, types and
// widths; they must not change. Names outside ASCII (`Año`, `Antigüedad`...) are UTF-8 here, as
// everywhere in memory.
//
// Adding a complement's dataset takes a field table, a row in kDatasets and a row in kLinks.
#include "report/data/report_schemas.h"

#include <vector>

namespace fe::report {
namespace {

using Schemas = unsigned;
constexpr Schemas kEngine33 = 1, kStudio33 = 2, k33 = kEngine33 | kStudio33, k40 = 4, kAll = k33 | k40;

// Widths that each schema sets for itself: most texts of 3.3 are 399 wide and of 4.0 31 wide, and
// the addenda's texts are 255 and 31.
constexpr int kCommonWidth = -1, kAddendaWidth = -2;

struct SchemaRow {
  Schemas schemas;
  const char* name;
  int commonWidth;
  int addendaWidth;
};
constexpr SchemaRow kSchemaRows[] = {
    {kEngine33, "CFDI 3.3", 399, 255},
    {kStudio33, "CFDI 3.3 (FormatStudio)", 399, 255},
    {k40, "CFDI 4.0", 31, 31},
};

struct SchemaRun {
  Schemas schemas;
  FieldRun run;  // size may be kCommonWidth or kAddendaWidth
};

constexpr FieldType kString = FieldType::String, kBcd = FieldType::Bcd, kDate = FieldType::Date,
                    kInteger = FieldType::Integer, kSmallInt = FieldType::SmallInt, kDataset = FieldType::Dataset;
constexpr bool kCalc = true;

// The document's own fields (cdsXML). Calculated rows hold the printable forms of codes, dates
// and the title besides the amounts in words.
const SchemaRun kDocumentFields[] = {
    {kAll, {"ImporteconLetraIngles ImporteConLetra ImporteLetra ImporteIngles", kString, 255, kCalc}},
    {kAll, {"fechahora", kString, 20, kCalc}},
    {kAll, {"CadenaOriginal CadenaOriginalCCDS CadenaOriginalCFDI", kString, 99999, kCalc}},
    {k33,
     {"Concepto Retencion Traslado CfdiRelacionado Cargo Propietario Destinatario Mercancia Customs lineItem "
      "TotalAllowanceCharge Contabilidad Leyenda_2 DescInmueble DatosEnajenanteCopSC DatosAdquirienteCopSC "
      "VehiculosUsadosEnajenadoPermAlFa SPEI_Tercero InformacionAduanera",
      kDataset}},
    {k33, {"Version1 Serie1 Folio1", kString, kCommonWidth}},
    {kEngine33, {"Fecha1", kDate}},
    // FormatStudio's copy receives the issue date as the document's text.
    {kStudio33, {"Fecha1", kString, 20}},
    {k40, {"Version", kString, kCommonWidth}},
    {k40, {"Serie", kString, 25}},
    {k40, {"Folio", kString, 40}},
    {k40, {"Fecha", kDate}},
    {kAll, {"Sello FormaPago NoCertificado Certificado", kString, kCommonWidth}},
    {kAll, {"CondicionesDePago", kString, 1000}},
    {kAll, {"SubTotal Descuento", kBcd}},
    {kAll, {"Moneda", kString, kCommonWidth}},
    {kAll, {"TipoCambio Total", kBcd}},
    {kAll, {"TipoDeComprobante", kString, kCommonWidth}},
    {k40, {"Exportacion", kString, kCommonWidth}},
    {kAll, {"MetodoPago LugarExpedicion Confirmacion", kString, kCommonWidth}},
    {k33, {"TipoRelacion", kString, kCommonWidth}},
    {k40, {"Periodicidad Meses", kString, kCommonWidth}},
    {k40, {"Año", kSmallInt}},
    {kAll, {"Emisor_Rfc", kString, 13}},
    {kAll, {"Emisor_Nombre", kString, 254}},
    {k40, {"RegimenFiscal FacAtrAdquirente", kString, kCommonWidth}},
    {kAll, {"Receptor_Rfc", kString, 13}},
    {kAll, {"Receptor_Nombre", kString, 254}},
    {k40, {"DomicilioFiscalReceptor", kString, kCommonWidth}},
    {kAll, {"ResidenciaFiscal", kString, kCommonWidth}},
    {k33, {"NumRegIdTrib1", kString, 40}},
    {k40, {"NumRegIdTrib", kString, 40}},
    {k40, {"RegimenFiscalReceptor", kString, kCommonWidth}},
    {kAll, {"UsoCFDI", kString, kCommonWidth}},
    {k33, {"TotalImpuestosRetenidos1", kBcd}},
    {k40, {"TotalImpuestosRetenidos", kBcd}},
    {kAll, {"TotalImpuestosTrasladados", kBcd}},
    {k40, {"CfdiRelacionados Concepto Retencion Traslado Complemento NSCuerpo", kDataset}},
    {k40,
     {"FormaPagoTexto MetodoPagoTexto UsoCFDITexto RegimenFiscalTexto RegimenFiscalReceptorTexto "
      "TipoDeComprobanteTexto ExportacionTexto FechaEmisionTexto FechaTimbradoTexto TituloComprobante",
      kString, 255, kCalc}},
};

// The complements' fields: part of cdsXML in 3.3, their own dataset (ClientDataSetComplementos) in
// 4.0, with the stamp, the payroll header and many names changed between the two.
const SchemaRun kComplementFields[] = {
    {k33, {"TimbreFiscalDigital_Version UUID FechaTimbrado", kString, kCommonWidth}},
    {k40,
     {"SubContratacion Percepcion Deduccion OtroPago Incapacidad Pago Cargo Propietario Destinatario Mercancia "
      "ConceptoConsumoDeCombustibles Customs lineItem TotalAllowanceCharge ConceptoEstadoDeCuentaCombustibl "
      "Contabilidad DescInmueble DatosEnajenanteCopSC DatosAdquirienteCopSC VehiculosUsadosEnajenadoPermAlFa "
      "SPEI_Tercero Concepto InformacionAduanera",
      kDataset}},
    {k40, {"Donatarias_version noAutorizacion", kString, kCommonWidth}},
    {k40, {"fechaAutorizacion", kDate}},
    {k40, {"leyenda Version1 TimbreFiscalDigital_UUID FechaTimbrado1", kString, kCommonWidth}},
    {kAll, {"RfcProvCertif", kString, kCommonWidth}},
    {k33, {"Leyenda", kString, 150}},
    {k40, {"Leyenda_1", kString, 150}},
    {kAll, {"SelloCFD NoCertificadoSAT SelloSAT Nomina_Version TipoNomina", kString, kCommonWidth}},
    {kAll, {"FechaPago FechaInicialPago FechaFinalPago", kDate}},
    {kAll, {"NumDiasPagados TotalPercepciones TotalDeducciones TotalOtrosPagos", kBcd}},
    {kAll, {"Emisor_Curp", kString, kCommonWidth}},
    {kAll, {"RegistroPatronal", kString, 20}},
    {kAll, {"RfcPatronOrigen", kString, 13}},
    {kAll, {"OrigenRecurso", kString, kCommonWidth}},
    {kAll, {"MontoRecursoPropio", kBcd}},
    {k33, {"ReceptorN_Curp", kString, kCommonWidth}},
    {k40, {"Receptor_Curp", kString, kCommonWidth}},
    {kAll, {"NumSeguridadSocial", kString, 15}},
    {kAll, {"FechaInicioRelLaboral", kDate}},
    {k33, {"Antiguedad", kString, kCommonWidth}},
    {k40, {"Antigüedad", kString, kCommonWidth}},
    {kAll, {"TipoContrato Sindicalizado TipoJornada TipoRegimen", kString, kCommonWidth}},
    {kAll, {"NumEmpleado", kString, 15}},
    {kAll, {"Departamento Puesto", kString, 100}},
    {kAll, {"RiesgoPuesto PeriodicidadPago Banco", kString, kCommonWidth}},
    // A CLABE has 18 digits and accounts may start with zeros: text in 4.0 too.
    {k40, {"CuentaBancaria", kString, 40}},
    {kAll, {"SalarioBaseCotApor SalarioDiarioIntegrado", kBcd}},
    {kAll, {"ClaveEntFed", kString, kCommonWidth}},
    {kAll,
     {"TotalSueldos TotalSeparacionIndemnizacion TotalJubilacionPensionRetiro TotalGravado TotalExento "
      "TotalUnaExhibicion TotalParcialidad MontoDiario IngresoAcumulable1 IngresoNoAcumulable1 TotalPagado",
      kBcd}},
    {k33, {"NumAniosServicio", kInteger}},
    {k40, {"NumAñosServicio", kInteger}},
    {kAll, {"UltimoSueldoMensOrd IngresoAcumulable2 IngresoNoAcumulable2 TotalOtrasDeducciones", kBcd}},
    {k33, {"TotalImpuestosRetenidos2", kBcd}},
    {k33, {"Donatarias_version noAutorizacion", kString, kCommonWidth}},
    {k33, {"fechaAutorizacion", kDate}},
    {k33, {"leyenda_1 version", kString, kCommonWidth}},
    {k40, {"TotalImpuestosRetenidos", kBcd}},
    {k40, {"Pagos_Version", kString, kCommonWidth}},
    {k40,
     {"TotalRetencionesIVA TotalRetencionesISR TotalRetencionesIEPS TotalTrasladosBaseIVA16 "
      "TotalTrasladosImpuestoIVA16 TotalTrasladosBaseIVA8 TotalTrasladosImpuestoIVA8 TotalTrasladosBaseIVA0 "
      "TotalTrasladosImpuestoIVA0 TotalTrasladosBaseIVAExento MontoTotalPagos",
      kBcd}},
    {k40, {"version1_1", kString, kCommonWidth}},
    {kAll,
     {"fechadeTransito tipoTransito Via TipoId NumeroId Nacionalidad EmpresaTransporte IdTransporte Aerolineas_Version",
      kString, kCommonWidth}},
    {kAll, {"TUA TotalCargos", kBcd}},
    {kAll, {"Version2", kString, kCommonWidth}},
    {k33, {"Serie2", kString, kCommonWidth}},
    {k40, {"Serie", kString, 25}},
    {kAll, {"NumFolDesVeh", kString, 20}},
    {kAll, {"Marca1 TipooClase1", kString, 50}},
    {k33, {"Anio1", kSmallInt}},
    {k40, {"Año1", kSmallInt}},
    {kAll, {"Modelo1", kString, kCommonWidth}},
    {kAll, {"NIV1 NumSerie1", kString, 17}},
    {kAll, {"NumPlacas1", kString, 10}},
    {kAll, {"NumMotor1", kString, 17}},
    {kAll, {"NumFolTarjCir1 NumPedImp", kString, 40}},
    {k33, {"Fecha2", kDate}},
    {k40, {"Fecha", kDate}},
    {kAll, {"Aduana1", kString, kCommonWidth}},
    {k33, {"CFDIRegistroFiscal_Version Folio2", kString, kCommonWidth}},
    {k40, {"Version3", kString, kCommonWidth}},
    {k40, {"Folio", kString, 40}},
    {kAll, {"ComercioExterior_Version MotivoTraslado TipoOperacion ClaveDePedimento", kString, kCommonWidth}},
    {kAll, {"CertificadoOrigen", kInteger}},
    {kAll, {"NumCertificadoOrigen", kString, 40}},
    {kAll, {"NumeroExportadorConfiable", kString, 50}},
    {kAll, {"Incoterm", kString, kCommonWidth}},
    {kAll, {"Subdivision", kInteger}},
    {kAll, {"Observaciones", kString, 300}},
    {kAll, {"TipoCambioUSD TotalUSD", kBcd}},
    {kAll, {"Emisor_Curp_1", kString, kCommonWidth}},
    {kAll, {"Domicilio_Calle", kString, 100}},
    {kAll, {"Domicilio_NumeroExterior Domicilio_NumeroInterior", kString, 55}},
    {kAll, {"Domicilio_Colonia Domicilio_Localidad", kString, kCommonWidth}},
    {kAll, {"Domicilio_Referencia", kString, 250}},
    {kAll, {"Domicilio_Municipio Domicilio_Estado Domicilio_Pais Domicilio_CodigoPostal", kString, kCommonWidth}},
    {k33, {"NumRegIdTrib2", kString, 40}},
    {k40, {"NumRegIdTrib", kString, 40}},
    {kAll, {"Domicilio_Calle_1", kString, 100}},
    {kAll, {"Domicilio_NumeroExterior_1 Domicilio_NumeroInterior_1", kString, 55}},
    {kAll, {"Domicilio_Colonia_1 Domicilio_Localidad_1", kString, kCommonWidth}},
    {kAll, {"Domicilio_Referencia_1", kString, 250}},
    {kAll,
     {"Domicilio_Municipio_1 Domicilio_Estado_1 Domicilio_Pais_1 Domicilio_CodigoPostal_1", kString, kCommonWidth}},
    {k40, {"version2_1 tipoOperacion1 numeroDeCuenta1", kString, kCommonWidth}},
    {k40, {"subTotal1 total1", kBcd}},
    {kAll, {"type1 contentVersion documentStructureVersion documentStatus entityType", kString, kCommonWidth}},
    {kAll, {"code", kString, 3}},
    {k33, {"text1", kString, 255}},
    {k40, {"text", kString, 255}},
    {kAll,
     {"text_1 text_2 text_3 text_4 text_5 text_6 text_7 text_8 text_9 text_10 text_11 text_12 text_13 text_14", kString,
      255}},
    {k33, {"referenceIdentification_type1", kString, kCommonWidth}},
    {k40, {"type2", kString, kCommonWidth}},
    {kAll, {"ReferenceDate", kDate}},
    {k33, {"referenceIdentification_type2 referenceIdentification_type3", kString, kCommonWidth}},
    {k33, {"DeliveryNote_ReferenceDate", kDate}},
    {k33, {"buyer_gln", kString, kCommonWidth}},
    {k33, {"text2", kString, 255}},
    {k33, {"seller_gln type2 shipTo_gln", kString, kCommonWidth}},
    {k33, {"nameAndAddress_name1 nameAndAddress_streetAddressOn1 nameAndAddress_city1", kString, 35}},
    {k33, {"nameAndAddress_postalCode1", kString, 9}},
    {k33, {"InvoiceCreator_gln", kString, kCommonWidth}},
    {kAll, {"type3", kString, kCommonWidth}},
    {k33, {"nameAndAddress_name2 nameAndAddress_streetAddressOn2 nameAndAddress_city2", kString, 35}},
    {k33, {"nameAndAddress_postalCode2", kString, 9}},
    {k40,
     {"referenceIdentification referenceIdentification_1 referenceIdentification_2 referenceIdentification_3 "
      "referenceIdentification_4 referenceIdentification_5 referenceIdentification_6 referenceIdentification_7 "
      "referenceIdentification_8 referenceIdentification_9 referenceIdentification_1_1 referenceIdentification_1_2 "
      "referenceIdentification_1_3 referenceIdentification_1_4 referenceIdentification_1_5 referenceIdentification_1_6 "
      "referenceIdentification_1_7 referenceIdentification_1_8 referenceIdentification_1_9 "
      "referenceIdentification_1_10 referenceIdentification_2_1 referenceIdentification_2_2 "
      "referenceIdentification_2_3 referenceIdentification_2_4 referenceIdentification_2_5 referenceIdentification_2_6 "
      "referenceIdentification_2_7 referenceIdentification_2_8 referenceIdentification_2_9 "
      "referenceIdentification_2_10",
      kString, 35}},
    {k40, {"ReferenceDate_1", kDate}},
    {k40, {"gln", kString, kCommonWidth}},
    {k40, {"text_15", kString, 35}},
    {k40, {"gln_1 type4 gln_2", kString, kCommonWidth}},
    {k40, {"name streetAddressOne city", kString, 35}},
    {k40, {"postalCode", kString, 9}},
    {k40, {"gln_3 type5", kString, kCommonWidth}},
    {k40, {"name_1 streetAddressOne_1 city_1", kString, 35}},
    {k40, {"postalCode_1", kString, 9}},
    {kAll, {"currencyISOCode", kString, kCommonWidth}},
    {kAll, {"currencyFunction currencyFunction_1 currencyFunction_2", kString, 16}},
    {kAll, {"rateOfChange", kBcd}},
    {kAll, {"paymentTermsEvent PaymentTermsRelationTime", kString, 15}},
    {kAll, {"netPaymentTermsType", kString, 22}},
    {kAll, {"timePeriod", kString, 6}},
    {kAll, {"value", kString, 5}},
    {kAll, {"discountType", kString, 28}},
    {k33, {"percentage1", kString, 5}},
    {k40, {"percentage", kString, 5}},
    {kAll, {"allowanceChargeType", kString, 16}},
    {kAll, {"settlementType", kString, 11}},
    {kAll, {"sequenceNumber", kString, 15}},
    {kAll, {"specialServicesType", kString, 3}},
    {kAll, {"base", kString, kCommonWidth}},
    {k33, {"percentage2", kString, 5}},
    {k40, {"percentage_1", kBcd}},
    {kAll, {"Amount", kBcd}},
    {kAll, {"Divisas_version", kString, kCommonWidth}},
    {k33, {"tipoOperacion_1", kString, kCommonWidth}},
    {k40, {"Divisas_tipoOperacion tipoOperacion2 numeroDeCuenta2", kString, kCommonWidth}},
    {k40, {"subTotal2 total2", kBcd}},
    {kAll, {"ImpuestosLocales_version", kString, kCommonWidth}},
    {kAll, {"TotaldeRetenciones TotaldeTraslados", kBcd}},
    {kAll, {"ImpLocRetenido", kString, kCommonWidth}},
    {kAll, {"TasadeRetencion", kBcd}},
    {k33, {"RetencionesLocales_Importe", kBcd}},
    {k40, {"Importe", kBcd}},
    {kAll, {"ImpLocTrasladado", kString, kCommonWidth}},
    {kAll, {"TasadeTraslado TrasladosLocales_Importe", kBcd}},
    {kAll, {"INE_Version TipoProceso TipoComite", kString, kCommonWidth}},
    {kAll, {"IdContabilidad", kInteger}},
    {kAll, {"ClaveEntidad Ambito LeyendasFiscales_version NotariosPublicos_Version", kString, kCommonWidth}},
    {kAll, {"NumInstrumentoNotarial", kInteger}},
    {kAll, {"FechaInstNotarial", kDate}},
    {kAll, {"MontoOperacion", kBcd}},
    {k33, {"Subtotal1", kBcd}},
    {k40, {"Subtotal1_1", kBcd}},
    {kAll, {"IVA1", kBcd}},
    {kAll, {"CURP", kString, kCommonWidth}},
    {kAll, {"NumNotaria", kInteger}},
    {kAll, {"EntidadFederativa", kString, kCommonWidth}},
    {kAll, {"Adscripcion", kString, 255}},
    {kAll, {"CoproSocConyugalE1", kString, kCommonWidth}},
    {kAll, {"DatosUnEnajenante_Nombre", kString, 254}},
    {kAll, {"ApellidoPaterno1 ApellidoMaterno1", kString, 200}},
    {kAll, {"DatosUnEnajenante_RFC", kString, 13}},
    {kAll, {"DatosUnEnajenante_CURP CoproSocConyugalE2", kString, kCommonWidth}},
    {kAll, {"DatosUnAdquiriente_Nombre", kString, 254}},
    {kAll, {"ApellidoPaterno2 ApellidoMaterno2", kString, 200}},
    {kAll, {"DatosUnAdquiriente_RFC", kString, 13}},
    {kAll, {"DatosUnAdquiriente_CURP", kString, kCommonWidth}},
    {k33, {"obrasarteantiguedades_Version", kString, kCommonWidth}},
    {k40, {"Version4", kString, kCommonWidth}},
    {kAll, {"TipoBien", kString, kCommonWidth}},
    {kAll, {"OtrosTipoBien", kString, 255}},
    {kAll, {"TituloAdquirido", kString, kCommonWidth}},
    {kAll, {"OtrosTituloAdquirido", kString, 255}},
    {k33, {"Subtotal2", kBcd}},
    {k40, {"Subtotal2_1", kBcd}},
    {kAll, {"IVA2", kBcd}},
    {kAll, {"FechaAdquisicion", kDate}},
    {k33, {"CaracteristicasDeObraoPieza", kString, kCommonWidth}},
    {k40, {"CaracterísticasDeObraoPieza", kString, kCommonWidth}},
    {kAll,
     {"PagoEnEspecie_Version CvePIC FolioSolDon PzaArtNombre PzaArtTecn PzaArtAProd PzaArtDim", kString, kCommonWidth}},
    {k33, {"PFintegranteCoordinado_version", kString, kCommonWidth}},
    {k40, {"version3_1", kString, kCommonWidth}},
    {kAll, {"ClaveVehicular Placa", kString, kCommonWidth}},
    {kAll, {"RFCPF", kString, 13}},
    {k33, {"Version3", kString, kCommonWidth}},
    {k40, {"Version5", kString, kCommonWidth}},
    {kAll, {"TipoDeDecreto", kString, kCommonWidth}},
    {k33, {"DecretoRenovVehicular_VehEnaj", kString, kCommonWidth}},
    {k33, {"Anio2", kSmallInt}},
    {k40, {"VehEnaj1", kString, kCommonWidth}},
    {k40, {"Año2", kSmallInt}},
    {kAll, {"Modelo2", kString, kCommonWidth}},
    {kAll, {"NumPlacas2", kString, 10}},
    {kAll, {"RFC1", kString, 13}},
    {k33, {"DecretoSustitVehicular_VehEnaj", kString, kCommonWidth}},
    {k40, {"VehEnaj2", kString, kCommonWidth}},
    {kAll, {"PrecioVehUsado", kBcd}},
    {kAll, {"TipoVeh", kString, kCommonWidth}},
    {kAll, {"Marca2 TipooClase2", kString, 50}},
    {k33, {"Anio3", kSmallInt}},
    {k40, {"Año3", kSmallInt}},
    {kAll, {"Modelo3", kString, kCommonWidth}},
    {kAll, {"NIV2 NumSerie2", kString, 17}},
    {kAll, {"NumPlacas3", kString, 10}},
    {kAll, {"NumMotor2", kString, 17}},
    {kAll, {"NumFolTarjCir2", kString, 40}},
    {kAll, {"NumFolAvisoint", kString, 20}},
    {kAll, {"NumPedIm", kString, 40}},
    {kAll, {"Aduana2", kString, kCommonWidth}},
    {kAll, {"FechaRegulVeh", kDate}},
    {kAll, {"Foliofiscal", kString, 36}},
    {k33, {"Anio4", kSmallInt}},
    {k40, {"Año4", kSmallInt}},
    {kAll, {"Modelo4", kString, kCommonWidth}},
    {kAll, {"NumPlacas4", kString, 10}},
    {kAll, {"RFC2", kString, 13}},
    {k33, {"parcialesconstruccion_Version", kString, kCommonWidth}},
    {k40, {"Version6", kString, kCommonWidth}},
    {kAll, {"NumPerLicoAut", kString, 40}},
    {kAll, {"Calle", kString, 100}},
    {kAll, {"NoExterior", kString, 55}},
    {kAll, {"NoInterior", kString, 30}},
    {kAll, {"Colonia Localidad", kString, kCommonWidth}},
    {kAll, {"Referencia", kString, 250}},
    {kAll, {"Municipio Estado CodigoPostal", kString, kCommonWidth}},
    {k40,
     {"version4_1 TimbreFiscalDigital_UUID_1 FechaTimbrado2 selloCFD_1 noCertificadoSAT_1 selloSAT_1 "
      "ValesDeDespensa_version tipoOperacion3",
      kString, kCommonWidth}},
    {k40, {"registroPatronal_1", kString, 20}},
    {k40, {"numeroDeCuenta3", kString, kCommonWidth}},
    {k40, {"ValesDeDespensa_total", kBcd}},
    {kAll, {"VehiculoUsado_Version", kString, kCommonWidth}},
    {kAll, {"montoAdquisicion montoEnajenacion", kBcd}},
    {kAll, {"claveVehicular_1", kString, 7}},
    {kAll, {"marca tipo", kString, 50}},
    {kAll, {"modelo", kString, kCommonWidth}},
    {kAll, {"numeroMotor numeroSerie NIV3", kString, 17}},
    {kAll, {"valor", kBcd}},
    {k33, {"Percepcion Deduccion OtroPago Incapacidad", kDataset}},
    {k33, {"RegimenFiscal", kString, kCommonWidth}},
    {k33, {"NSCuerpo SubContratacion", kDataset}},
    {k33, {"CuentaBancaria", kString, 40}},
    {k33,
     {"FormaPagoTexto MetodoPagoTexto UsoCFDITexto RegimenFiscalTexto TipoDeComprobanteTexto", kString, 255, kCalc}},
    {k40, {"Leyenda_2", kDataset}},
    {kAll,
     {"TipoNominaTexto PeriodicidadPagoTexto TipoContratoTexto TipoRegimenTexto TipoJornadaTexto RiesgoPuestoTexto",
      kString, 255, kCalc}},
    {k33, {"FechaEmisionTexto FechaTimbradoTexto TituloComprobante", kString, 255, kCalc}},
    // Added to 4.0 (see their field tables).
    {k40, {"CartaPorte ComercioExterior20", kDataset}},
};

// 3.3 declares no fields here: the dataset shows whatever the transformation gives customs entries.
const SchemaRun kCdsInfoAduaneraFields[] = {
    {k40, {"NumeroPedimento", kString, kCommonWidth}},
};

const SchemaRun kCdsConceptoFields[] = {
    {k33, {"InformacionAduanera Parte", kDataset}},
    {kAll, {"ClaveProdServ", kString, kCommonWidth}},
    {kAll, {"NoIdentificacion", kString, 100}},
    {kAll, {"Cantidad", kBcd}},
    {kAll, {"ClaveUnidad", kString, kCommonWidth}},
    {kAll, {"Unidad", kString, 20}},
    {kAll, {"Descripcion", kString, 1000}},
    {kAll, {"ValorUnitario Importe Descuento", kBcd}},
    {k33, {"Numero1", kString, 150}},
    {k33, {"instEducativas_version nombreAlumno CURP nivelEducativo autRVOE", kString, kCommonWidth}},
    {k33, {"rfcPago", kString, 13}},
    {k33, {"Version TAR VentaVehiculos_version ClaveVehicular PorCuentadeTerceros_version", kString, kCommonWidth}},
    {k33, {"rfc", kString, 13}},
    {k33, {"nombre", kString, kCommonWidth}},
    {k33, {"Numero2", kString, 150}},
    {k40, {"ObjetoImp", kString, kCommonWidth}},
    {k40, {"RfcACuentaTerceros", kString, 13}},
    {k40, {"NombreACuentaTerceros", kString, 254}},
    {k40, {"RegimenFiscalACuentaTerceros DomicilioFiscalACuentaTerceros", kString, kCommonWidth}},
    {kAll, {"Traslado Retencion", kDataset}},
    {k33, {"InformacionAduanera_1 Parte_1 Retencion_1 Traslado_1 Parte_2", kDataset}},
    {k40, {"InformacionAduanera CuentaPredial Parte", kDataset}},
    {k40, {"ObjetoImpTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetTrasladoFields[] = {
    {k40, {"Base", kBcd}},
    {kAll, {"Impuesto TipoFactor", kString, kCommonWidth}},
    {kAll, {"TasaOCuota Importe", kBcd}},
    {kAll, {"ImpuestoTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetRetencionFields[] = {
    {kAll, {"Impuesto", kString, kCommonWidth}},
    {kAll, {"Importe", kBcd}},
    {kAll, {"ImpuestoTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetConceptoParteFields[] = {
    {k33, {"cantidad", kBcd}},
    {k33, {"unidad noIdentificacion descripcion", kString, kCommonWidth}},
    {k33, {"valorUnitario importe", kBcd}},
    {k40, {"ClaveProdServ", kString, kCommonWidth}},
    {k40, {"NoIdentificacion", kString, 100}},
    {k40, {"Cantidad", kBcd}},
    {k40, {"Unidad", kString, 20}},
    {k40, {"Descripcion", kString, 1000}},
    {k40, {"ValorUnitario Importe", kBcd}},
    {kAll, {"InformacionAduanera", kDataset}},
};

const SchemaRun kClientDataSetNimboSysFields[] = {
    {kAll, {"Emisor_Numero Emisor_Clave Emisor_Nombre", kString, kAddendaWidth}},
    {kAll, {"Emisor_RFC", kString, 15}},
    {kAll, {"Emisor_Razon_Social Emisor_Domicilio Emisor_Colonia Emisor_Localidad", kString, kAddendaWidth}},
    {kAll, {"Emisor_CP", kString, 10}},
    {kAll,
     {"Emisor_Telefono Emisor_Fax Emisor_Email Emisor_Contacto Emisor_Clave_suc Emisor_Nombre_suc Emisor_Domicilio_suc "
      "Emisor_Colonia_suc Emisor_Localidad_suc",
      kString, kAddendaWidth}},
    {kAll, {"Emisor_CP_suc", kString, 10}},
    {kAll,
     {"Emisor_Telefono_suc Emisor_Fax_suc Emisor_Email_suc Emisor_Contacto_suc Emisor_Texto_1 Emisor_Texto_2 "
      "Emisor_Texto_3 Emisor_Texto_4 Emisor_Texto_5",
      kString, kAddendaWidth}},
    {kAll, {"Emisor_Numerico_1 Emisor_Numerico_2 Emisor_Numerico_3 Emisor_Numerico_4 Emisor_Numerico_5", kBcd}},
    {kAll, {"Emisor_Fecha_1 Emisor_Fecha_2 Emisor_Fecha_3 Emisor_Fecha_4 Emisor_Fecha_5", kDate}},
    {kAll, {"Receptor_Numero Receptor_Clave Receptor_Nombre", kString, kAddendaWidth}},
    {kAll, {"Receptor_RFC", kString, 15}},
    {kAll, {"Receptor_Razon_Social Receptor_Domicilio Receptor_Colonia Receptor_Localidad", kString, kAddendaWidth}},
    {kAll, {"Receptor_CP", kString, 10}},
    {kAll,
     {"Receptor_Telefono Receptor_Fax Receptor_Email Receptor_Contacto Receptor_Clave_suc Receptor_Nombre_suc "
      "Receptor_Domicilio_suc Receptor_Colonia_suc Receptor_Localidad_suc",
      kString, kAddendaWidth}},
    {kAll, {"Receptor_CP_suc", kString, 10}},
    {kAll,
     {"Receptor_Telefono_suc Receptor_Fax_suc Receptor_Email_suc Receptor_Contacto_suc Receptor_Domicilio_env "
      "Receptor_Colonia_env Receptor_Localidad_env",
      kString, kAddendaWidth}},
    {kAll, {"Receptor_CP_env", kString, 10}},
    {kAll,
     {"Receptor_Telefono_env Receptor_Fax_env Receptor_Email_env Receptor_Contacto_env Receptor_Texto_1 "
      "Receptor_Texto_2 Receptor_Texto_3 Receptor_Texto_4 Receptor_Texto_5",
      kString, kAddendaWidth}},
    {kAll,
     {"Receptor_Numerico_1 Receptor_Numerico_2 Receptor_Numerico_3 Receptor_Numerico_4 Receptor_Numerico_5", kBcd}},
    {kAll, {"Receptor_Fecha_1 Receptor_Fecha_2 Receptor_Fecha_3 Receptor_Fecha_4 Receptor_Fecha_5", kDate}},
    {kAll, {"Documento_Tipo_Documento Documento_Folio Documento_Almacen Documento_Surtio", kString, kAddendaWidth}},
    {kAll, {"Documento_Fecha Documento_Fecha_Vencimiento Documento_Fecha_Entrega", kDate}},
    {kAll, {"Documento_Vendedor Documento_Agente", kString, kAddendaWidth}},
    {kAll, {"Documento_Tipo_Moneda", kString, 10}},
    {kAll, {"Documento_Moneda", kString, kAddendaWidth}},
    {kAll, {"Documento_Tipo_de_Cambio", kBcd}},
    {kAll, {"Documento_Observaciones Documento_Division Documento_Departamento", kString, kAddendaWidth}},
    {kAll,
     {"Documento_Unidades Documento_Importe Documento_Impuesto Documento_Total Documento_Importe_Sin_Descuento "
      "Documento_Descuento Documento_Importe_Descuento Documento_Anticipo Documento_Importe_Anticipo "
      "Documento_Pendiente_Unidades Documento_Pendiente_Importe Documento_Pendiente_Impuesto Documento_Pendiente_Total "
      "Documento_Descuento_Pronto_Pago Documento_Plazo_Pronto_Pago Documento_N_bultos",
      kBcd}},
    {kAll,
     {"Documento_Texto_1 Documento_Texto_2 Documento_Texto_3 Documento_Texto_4 Documento_Texto_5", kString,
      kAddendaWidth}},
    {kAll,
     {"Documento_Numerico_1 Documento_Numerico_2 Documento_Numerico_3 Documento_Numerico_4 Documento_Numerico_5",
      kBcd}},
    {kAll, {"Documento_Fecha_1 Documento_Fecha_2 Documento_Fecha_3 Documento_Fecha_4 Documento_Fecha_5", kDate}},
    {kAll,
     {"Detalle_Codigo Detalle_Descripcion Detalle_Color Detalle_Talla Detalle_Unidad_de_Medida Detalle_Lote "
      "Detalle_Serie Detalle_Pedimento",
      kString, kAddendaWidth}},
    {kAll, {"Detalle_Fecha_Pedimento Detalle_Fecha_Recepcion", kDate}},
    {kAll,
     {"Detalle_Aduana Detalle_Origen Detalle_Recepcion Detalle_Observaciones Detalle_Categoria_1 Detalle_Categoria_2 "
      "Detalle_Categoria_3 Detalle_Categoria_4 Detalle_Categoria_5 Detalle_Categoria_6 Detalle_Categoria_7 "
      "Detalle_Categoria_8 Detalle_Categoria_9 Detalle_Categoria_10 Detalle_Codigo_Cliente Detalle_Descripcion_Cliente "
      "Detalle_Codigo_Proveedor Detalle_Descripcion_Proveedor Detalle_Descripcion_Ingles Detalle_Importador "
      "Detalle_Domicilio_Impotador",
      kString, kAddendaWidth}},
    {kAll, {"Detalle_RFC_Importador", kString, 15}},
    {kAll, {"Detalle_Localidad_Importador", kString, kAddendaWidth}},
    {kAll, {"Detalle_Peso Detalle_Alto Detalle_Ancho Detalle_Profundidad Detalle_Volumen", kBcd}},
    {kAll, {"Detalle_Marca Detalle_Tamano_Empaque Detalle_Unidades_Por_Empaque", kString, kAddendaWidth}},
    {kAll, {"Detalle_Equivalencia", kBcd}},
    {kAll, {"Detalle_Barcode", kString, kAddendaWidth}},
    {kAll,
     {"Detalle_N_Bulto Detalle_Precio Detalle_Precio_Unitario Detalle_Impuesto_Unitario Detalle_Total_Unitario "
      "Detalle_Descuento Detalle_Importe_Descuento Detalle_Unidades Detalle_Importe_Sin_Descuento Detalle_Importe "
      "Detalle_Impuesto Detalle_Total",
      kBcd}},
    {kAll, {"Detalle_Texto_1 Detalle_Texto_2 Detalle_Texto_3 Detalle_Texto_4 Detalle_Texto_5", kString, kAddendaWidth}},
    {kAll, {"Detalle_Numerico_1 Detalle_Numerico_2 Detalle_Numerico_3 Detalle_Numerico_4 Detalle_Numerico_5", kBcd}},
    {kAll, {"Detalle_Fecha_1 Detalle_Fecha_2 Detalle_Fecha_3 Detalle_Fecha_4 Detalle_Fecha_5", kDate}},
};

const SchemaRun kClientDataSetPercepcion12Fields[] = {
    {kAll, {"TipoPercepcion", kString, 31}},
    {kAll, {"Clave", kString, 15}},
    {kAll, {"Concepto", kString, 100}},
    {kAll, {"ImporteGravado ImporteExento ValorMercado PrecioAlOtorgarse", kBcd}},
    {kAll, {"HorasExtra", kDataset}},
};

const SchemaRun kClientDataSetDeduccion12Fields[] = {
    {kAll, {"TipoDeduccion", kString, 31}},
    {kAll, {"Clave", kString, 15}},
    {kAll, {"Concepto", kString, 100}},
    {kAll, {"Importe", kBcd}},
};

const SchemaRun kClientDataSetOtroPago12Fields[] = {
    {kAll, {"TipoOtroPago", kString, kCommonWidth}},
    {kAll, {"Clave", kString, 15}},
    {kAll, {"Concepto", kString, 100}},
    {kAll, {"Importe SubsidioCausado SaldoAFavor", kBcd}},
    {k33, {"Anio", kSmallInt}},
    {k40, {"Año", kSmallInt}},
    {kAll, {"RemanenteSalFav", kBcd}},
};

const SchemaRun kClientDataSetIncapacidad12Fields[] = {
    {kAll, {"DiasIncapacidad", kInteger}},
    {kAll, {"TipoIncapacidad", kString, 31}},
    {kAll, {"ImporteMonetario", kBcd}},
};

const SchemaRun kClientDataSetHorasExtra12Fields[] = {
    {kAll, {"Dias", kInteger}},
    {kAll, {"TipoHoras", kString, kCommonWidth}},
    {kAll, {"HorasExtra", kInteger}},
    {kAll, {"ImportePagado", kBcd}},
};

const SchemaRun kClientDataSetCFDIRelacionadosFields[] = {
    {k33, {"UUID", kString, kCommonWidth}},
    {k40, {"TipoRelacion", kString, kCommonWidth}},
    {k40, {"CfdiRelacionado", kDataset}},
};

const SchemaRun kClientDataSetConceptoTrasladoFields[] = {
    {kAll, {"Base", kBcd}},
    {kAll, {"Impuesto TipoFactor", kString, kCommonWidth}},
    {kAll, {"TasaOCuota Importe", kBcd}},
    {kAll, {"ImpuestoTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetConceptoRetencionFields[] = {
    {kAll, {"Base", kBcd}},
    {kAll, {"Impuesto TipoFactor", kString, kCommonWidth}},
    {kAll, {"TasaOCuota Importe", kBcd}},
    {kAll, {"ImpuestoTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetSubContratacionFields[] = {
    {kAll, {"RfcLabora", kString, 13}},
    {kAll, {"PorcentajeTiempo", kBcd}},
};

const SchemaRun kClientDataSetPagoFields[] = {
    {k33, {"DoctoRelacionado", kDataset}},
    {k33, {"FechaPago", kString, kCommonWidth}},
    {k40, {"FechaPago", kDate}},
    {kAll, {"FormaDePagoP MonedaP", kString, kCommonWidth}},
    {kAll, {"TipoCambioP Monto", kBcd}},
    {kAll, {"NumOperacion", kString, 100}},
    {kAll, {"RfcEmisorCtaOrd", kString, 13}},
    {kAll, {"NomBancoOrdExt", kString, 300}},
    {kAll, {"CtaOrdenante", kString, 50}},
    {kAll, {"RfcEmisorCtaBen", kString, kCommonWidth}},
    {kAll, {"CtaBeneficiario", kString, 50}},
    {kAll, {"TipoCadPago CertPago", kString, kCommonWidth}},
    {kAll, {"CadPago", kString, 8192}},
    {kAll, {"SelloPago", kString, kCommonWidth}},
    {k40, {"DoctoRelacionado", kDataset}},
    {k40, {"RetencionP TrasladoP", kDataset}},
    {kAll, {"FormaDePagoPTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSet1PagoDoctoRelacionadoFields[] = {
    {kAll, {"IdDocumento", kString, 36}},
    {kAll, {"Serie", kString, 25}},
    {kAll, {"Folio", kString, 40}},
    {kAll, {"MonedaDR", kString, kCommonWidth}},
    {k33, {"TipoCambioDR", kBcd}},
    {k33, {"MetodoDePagoDR", kString, kCommonWidth}},
    {k40, {"EquivalenciaDR", kBcd}},
    {kAll, {"NumParcialidad", kInteger}},
    {kAll, {"ImpSaldoAnt ImpPagado ImpSaldoInsoluto", kBcd}},
    {k33, {"MetodoDePagoDRTexto", kString, 255, kCalc}},
    {k40, {"ObjetoImpDR", kString, kCommonWidth}},
    {k40, {"RetencionDR TrasladoDR", kDataset}},
    {k40, {"ObjetoImpDRTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetCfdiRelacionadoFields[] = {
    {kAll, {"UUID", kString, kCommonWidth}},
};

// 3.3's second view of the document; only its payments are reachable.
const SchemaRun kClientDataSetCFDI33Fields[] = {
    {kAll, {"fechahora", kString, 20, kCalc}},
    {kAll, {"ImporteconLetraIngles ImporteConLetra", kString, 255, kCalc}},
    {kAll, {"CadenaOriginalComplementoCFDI", kString, 99999, kCalc}},
    {kAll, {"CfdiRelacionado Concepto Pago", kDataset}},
    {kAll, {"Version", kString, kCommonWidth}},
    {kAll, {"Serie", kString, 25}},
    {kAll, {"Folio", kString, 40}},
    {kAll, {"Fecha Sello FormaPago NoCertificado Certificado", kString, kCommonWidth}},
    {kAll, {"CondicionesDePago", kString, 1000}},
    {kAll, {"SubTotal Descuento", kBcd}},
    {kAll, {"Moneda", kString, kCommonWidth}},
    {kAll, {"TipoCambio Total", kBcd}},
    {kAll, {"TipoDeComprobante MetodoPago LugarExpedicion Confirmacion TipoRelacion", kString, kCommonWidth}},
    {kAll, {"Emisor_Rfc", kString, 13}},
    {kAll, {"Emisor_Nombre", kString, 254}},
    {kAll, {"RegimenFiscal", kString, kCommonWidth}},
    {kAll, {"Receptor_Rfc", kString, 13}},
    {kAll, {"Receptor_Nombre", kString, 254}},
    {kAll, {"ResidenciaFiscal", kString, kCommonWidth}},
    {kAll, {"NumRegIdTrib", kString, 40}},
    {kAll,
     {"UsoCFDI Pagos_Version TimbreFiscalDigital_Version UUID FechaTimbrado RfcProvCertif", kString, kCommonWidth}},
    {kAll, {"Leyenda", kString, 150}},
    {kAll, {"SelloCFD NoCertificadoSAT SelloSAT", kString, kCommonWidth}},
};

// Details added to the 4.0 tree so that templates can print them: the property accounts of a
// concept (a 4.0 concept may carry several), and the taxes of each paid document and of each
// payment (Pagos 2.0). Names follow the tree's pattern; what the tree fixes is unchanged.
const SchemaRun kClientDataSetConceptoCuentaPredialFields[] = {
    {kAll, {"Numero", kString, 150}},
};

// The fields of RetencionDR and TrasladoDR, in the order the transformation has always given them.
const SchemaRun kClientDataSetPagoImpuestoDRFields[] = {
    {kAll, {"ImpuestoDR TipoFactorDR", kString, kCommonWidth}},
    {kAll, {"BaseDR TasaOCuotaDR ImporteDR", kBcd}},
    {kAll, {"ImpuestoDRTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetPagoRetencionPFields[] = {
    {kAll, {"ImpuestoP", kString, kCommonWidth}},
    {kAll, {"ImporteP", kBcd}},
    {kAll, {"ImpuestoPTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetPagoTrasladoPFields[] = {
    {kAll, {"BaseP", kBcd}},
    {kAll, {"ImpuestoP TipoFactorP", kString, kCommonWidth}},
    {kAll, {"TasaOCuotaP ImporteP", kBcd}},
    {kAll, {"ImpuestoPTexto", kString, 255, kCalc}},
};

// A postal address as the complements write it, and as one printable text ("Calle 12 int. 3,
// Colonia, Localidad, Municipio, Estado, País, C.P. 42501", address_texts.h).
const SchemaRun kAddressFields[] = {
    {k40, {"Calle", kString, 100}},
    {k40, {"NumeroExterior NumeroInterior", kString, 55}},
    {k40, {"Colonia Localidad", kString, kCommonWidth}},
    {k40, {"Referencia", kString, 250}},
    {k40, {"Municipio Estado Pais CodigoPostal", kString, kCommonWidth}},
    {k40, {"DomicilioTexto", kString, 1000, kCalc}},
};

// Carta Porte: the complement with its totals and its transport, whichever mode it is (a road
// transport's vehicle, permit, insurance and trailers; a ship, an aircraft, a train), so that a
// template prints the mode whose fields are filled.
const SchemaRun kClientDataSetCartaPorteFields[] = {
    {k40, {"Version", kString, kCommonWidth}},
    {k40, {"IdCCP", kString, 36}},
    {k40, {"TranspInternac EntradaSalidaMerc PaisOrigenDestino ViaEntradaSalida", kString, kCommonWidth}},
    {k40, {"TotalDistRec", kBcd}},
    {k40, {"RegistroISTMO", kString, kCommonWidth}},
    {k40, {"PesoBrutoTotal", kBcd}},
    {k40, {"UnidadPeso", kString, kCommonWidth}},
    {k40, {"PesoNetoTotal", kBcd}},
    {k40, {"NumTotalMercancias", kInteger}},
    {k40, {"PermSCT", kString, kCommonWidth}},
    {k40, {"NumPermisoSCT", kString, 50}},
    {k40, {"ConfigVehicular", kString, kCommonWidth}},
    {k40, {"PesoBrutoVehicular", kBcd}},
    {k40, {"PlacaVM", kString, kCommonWidth}},
    {k40, {"AnioModeloVM", kSmallInt}},
    {k40, {"AseguraRespCivil", kString, 50}},
    {k40, {"PolizaRespCivil", kString, 30}},
    {k40, {"SubTipoRem PlacaRemolque", kString, 100}},
    {k40, {"TipoEmbarcacion Matricula", kString, kCommonWidth}},
    {k40, {"NombreEmbarc NumViaje", kString, 50}},
    {k40, {"MatriculaAeronave NumeroGuia CodigoTransportista", kString, kCommonWidth}},
    {k40, {"TipoDeServicio TipoDeTrafico", kString, kCommonWidth}},
    {k40, {"Ubicacion Mercancia TiposFigura", kDataset}},
    {k40, {"MedioTransporte", kString, 255, kCalc}},
};

// Each origin and destination: who sends or receives there, when the goods leave or arrive, and
// the address.
const SchemaRun kClientDataSetCartaPorteUbicacionFields[] = {
    {k40, {"TipoUbicacion IDUbicacion", kString, kCommonWidth}},
    {k40, {"RFCRemitenteDestinatario", kString, 13}},
    {k40, {"NombreRemitenteDestinatario", kString, 254}},
    {k40, {"NumRegIdTrib", kString, 40}},
    {k40, {"ResidenciaFiscal NumEstacion", kString, kCommonWidth}},
    {k40, {"NombreEstacion", kString, 50}},
    {k40, {"FechaHoraSalidaLlegada", kDate}},
    {k40, {"DistanciaRecorrida", kBcd}},
};

const SchemaRun kClientDataSetCartaPorteMercanciaFields[] = {
    {k40, {"BienesTransp ClaveSTCC", kString, kCommonWidth}},
    {k40, {"Descripcion", kString, 1000}},
    {k40, {"Cantidad", kBcd}},
    {k40, {"ClaveUnidad", kString, kCommonWidth}},
    {k40, {"Unidad Dimensiones", kString, kCommonWidth}},
    {k40, {"MaterialPeligroso CveMaterialPeligroso Embalaje", kString, kCommonWidth}},
    {k40, {"PesoEnKg ValorMercancia", kBcd}},
    {k40, {"Moneda FraccionArancelaria", kString, kCommonWidth}},
    {k40, {"UUIDComercioExt", kString, 36}},
    {k40, {"ClaveUnidadTexto", kString, 255, kCalc}},
};

const SchemaRun kClientDataSetCartaPorteFiguraFields[] = {
    {k40, {"TipoFigura", kString, kCommonWidth}},  {k40, {"RFCFigura", kString, 13}},
    {k40, {"NumLicencia", kString, kCommonWidth}}, {k40, {"NombreFigura", kString, 254}},
    {k40, {"NumRegIdTribFigura", kString, 40}},    {k40, {"ResidenciaFiscalFigura", kString, kCommonWidth}},
};

// Comercio Exterior 2.0. The fields of 1.1 in ClientDataSetComplementos stay as they are; these
// are the attributes 2.0 keeps (it dropped TipoOperacion and Subdivision), which mean the same in
// 1.1, so a 1.1 complement fills them too.
const SchemaRun kClientDataSetComercioExterior20Fields[] = {
    {k40, {"Version MotivoTraslado ClaveDePedimento", kString, kCommonWidth}},
    {k40, {"CertificadoOrigen", kInteger}},
    {k40, {"NumCertificadoOrigen", kString, 40}},
    {k40, {"NumeroExportadorConfiable", kString, 50}},
    {k40, {"Incoterm", kString, kCommonWidth}},
    {k40, {"Observaciones", kString, 300}},
    {k40, {"TipoCambioUSD TotalUSD", kBcd}},
    {k40, {"Emisor_Curp", kString, kCommonWidth}},
    {k40, {"Receptor_NumRegIdTrib", kString, 40}},
    {k40, {"Propietario Destinatario Mercancia", kDataset}},
    // The issuer's and the receiver's addresses, each a detail of its own (kAddressFields).
    {k40, {"Emisor Receptor", kDataset}},
};

const SchemaRun kClientDataSetComercioExterior20PropietarioFields[] = {
    {k40, {"NumRegIdTrib", kString, 40}},
    {k40, {"ResidenciaFiscal", kString, kCommonWidth}},
};

const SchemaRun kClientDataSetComercioExterior20DestinatarioFields[] = {
    {k40, {"NumRegIdTrib", kString, 40}},
    {k40, {"Nombre", kString, 300}},
};

// Each good with its tariff code, customs quantity and unit, and value in dollars; the specific
// descriptions (brand, model, serial number) of its several units joined by " / ".
const SchemaRun kClientDataSetComercioExterior20MercanciaFields[] = {
    {k40, {"NoIdentificacion", kString, 100}},
    {k40, {"FraccionArancelaria", kString, kCommonWidth}},
    {k40, {"CantidadAduana", kBcd}},
    {k40, {"UnidadAduana", kString, kCommonWidth}},
    {k40, {"ValorUnitarioAduana ValorDolares", kBcd}},
    {k40, {"Marca Modelo SubModelo NumeroSerie", kString, 255}},
};

struct DatasetRow {
  Schemas schemas;
  const char* name;
  std::span<const SchemaRun> fields;
  std::span<const SchemaRun> moreFields = {};
};
const DatasetRow kDatasets[] = {
    {k33, "cdsXML", kDocumentFields, kComplementFields},
    {k40, "cdsXML", kDocumentFields},
    {kAll, "cdsConcepto", kCdsConceptoFields},
    {kAll, "cdsInfoAduanera", kCdsInfoAduaneraFields},
    {kAll, "ClientDataSetTraslado", kClientDataSetTrasladoFields},
    {kAll, "ClientDataSetRetencion", kClientDataSetRetencionFields},
    {kAll, "ClientDataSetConceptoParte", kClientDataSetConceptoParteFields},
    {kAll, "ClientDataSetNimboSys", kClientDataSetNimboSysFields},
    {kAll, "ClientDataSetPercepcion12", kClientDataSetPercepcion12Fields},
    {kAll, "ClientDataSetDeduccion12", kClientDataSetDeduccion12Fields},
    {kAll, "ClientDataSetOtroPago12", kClientDataSetOtroPago12Fields},
    {kAll, "ClientDataSetIncapacidad12", kClientDataSetIncapacidad12Fields},
    {kAll, "ClientDataSetHorasExtra12", kClientDataSetHorasExtra12Fields},
    {kAll, "ClientDataSetCFDIRelacionados", kClientDataSetCFDIRelacionadosFields},
    {kAll, "ClientDataSetConceptoTraslado", kClientDataSetConceptoTrasladoFields},
    {kAll, "ClientDataSetConceptoRetencion", kClientDataSetConceptoRetencionFields},
    {kAll, "ClientDataSetSubContratacion", kClientDataSetSubContratacionFields},
    {k33, "ClientDataSetCFDI33", kClientDataSetCFDI33Fields},
    {kAll, "ClientDataSetPago", kClientDataSetPagoFields},
    {kAll, "ClientDataSet1PagoDoctoRelacionado", kClientDataSet1PagoDoctoRelacionadoFields},
    {kAll, "ClientDataSetCfdiRelacionado", kClientDataSetCfdiRelacionadoFields},
    {k40, "ClientDataSetComplementos", kComplementFields},
    {k40, "ClientDataSetConceptoCuentaPredial", kClientDataSetConceptoCuentaPredialFields},
    {k40, "ClientDataSetPagoRetencionDR", kClientDataSetPagoImpuestoDRFields},
    {k40, "ClientDataSetPagoTrasladoDR", kClientDataSetPagoImpuestoDRFields},
    {k40, "ClientDataSetPagoRetencionP", kClientDataSetPagoRetencionPFields},
    {k40, "ClientDataSetPagoTrasladoP", kClientDataSetPagoTrasladoPFields},
    {k40, "ClientDataSetCartaPorte", kClientDataSetCartaPorteFields},
    {k40, "ClientDataSetCartaPorteUbicacion", kClientDataSetCartaPorteUbicacionFields, kAddressFields},
    {k40, "ClientDataSetCartaPorteMercancia", kClientDataSetCartaPorteMercanciaFields},
    {k40, "ClientDataSetCartaPorteFigura", kClientDataSetCartaPorteFiguraFields, kAddressFields},
    {k40, "ClientDataSetComercioExterior20", kClientDataSetComercioExterior20Fields},
    {k40, "ClientDataSetComercioExterior20Propietario", kClientDataSetComercioExterior20PropietarioFields},
    {k40, "ClientDataSetComercioExterior20Destinatario", kClientDataSetComercioExterior20DestinatarioFields,
     kAddressFields},
    {k40, "ClientDataSetComercioExterior20Mercancia", kClientDataSetComercioExterior20MercanciaFields},
    {k40, "ClientDataSetComercioExterior20Emisor", kAddressFields},
    {k40, "ClientDataSetComercioExterior20Receptor", kAddressFields},
};

struct LinkRow {
  Schemas schemas;
  DatasetLink link;
};
// In pipeline order: the designer lists the pipelines so.
// clang-format off
const LinkRow kLinks[] = {
    // dataset, master, nested field, data source, pipeline, user name
    {kAll, {"cdsXML", "", "", "DataSourceGenerales", "ppDBPipelineDatosFactura", "DatosFactura"}},
    {kAll, {"cdsConcepto", "cdsXML", "Concepto", "DataSourceConcepto", "ppDBPipelineDatosDetalleFactura", "DatosDetalleFactura"}},
    {kAll, {"cdsInfoAduanera", "cdsConcepto", "InformacionAduanera", "DataSourceConceptoInformacionAduanera", "ppDBPipelineConceptoInformacionAduanera", "DatosInformacionAduanera"}},
    {kAll, {"ClientDataSetConceptoParte", "cdsConcepto", "Parte", "DataSourceConceptoParte", "ppDBPipelineConceptoParte", "ConceptoParte"}},
    {kAll, {"ClientDataSetConceptoTraslado", "cdsConcepto", "Traslado", "DataSourceConceptoTraslado", "ppDBPipelineConceptoTraslado", "DatosConceptoTraslado"}},
    {kAll, {"ClientDataSetConceptoRetencion", "cdsConcepto", "Retencion", "DataSourceConceptoRetencion", "ppDBPipelineConceptoRetencion", "DatosConceptoRetencion"}},
    {kAll, {"ClientDataSetTraslado", "cdsXML", "Traslado", "DataSourceTraslado", "ppDBPipelineDatosTraslado", "DatosTraslado"}},
    {kAll, {"ClientDataSetRetencion", "cdsXML", "Retencion", "DataSourceRetencion", "ppDBPipelineDatosRetencion", "DatosRetencion"}},
    {k33, {"ClientDataSetCFDIRelacionados", "cdsXML", "CfdiRelacionado", "DataSourceCFDIRelacionados", "ppDBPipelineCFDIRelacionados", "CFDIRelacionados"}},
    {k40, {"ClientDataSetCFDIRelacionados", "cdsXML", "CfdiRelacionados", "DataSourceCFDIRelacionados", "ppDBPipelineCFDIRelacionados", "CFDIRelacionados"}},
    {k40, {"ClientDataSetCfdiRelacionado", "ClientDataSetCFDIRelacionados", "CfdiRelacionado", "DataSourceCfdiRelacionado", "ppDBPipelineCfdiRelacionado", "DatosCFDIRelacionado"}},
    // 4.0's addenda and complements hang from the document; 3.3 fills its addenda directly and
    // keeps the complements in cdsXML.
    {k40, {"ClientDataSetNimboSys", "cdsXML", "NSCuerpo", "DataSourceNimboSys", "ppDBPipelineNimboSys", "AdendaPropia"}},
    {k40, {"ClientDataSetComplementos", "cdsXML", "Complemento", "DataSourceComplementos", "ppDBPipelineComplementos", "Complementos"}},
    {k33, {"ClientDataSetPercepcion12", "cdsXML", "Percepcion", "DataSourcePercepcion12", "ppDBPipelinePercepcion12", "DBPipelinePercepcion12"}},
    {k40, {"ClientDataSetPercepcion12", "ClientDataSetComplementos", "Percepcion", "DataSourcePercepcion12", "ppDBPipelinePercepcion12", "DBPipelinePercepcion12"}},
    {kAll, {"ClientDataSetHorasExtra12", "ClientDataSetPercepcion12", "HorasExtra", "DataSourceHorasExtra12", "ppDBPipelineHorasExtra12", "DatosHorasExtras12"}},
    {k33, {"ClientDataSetDeduccion12", "cdsXML", "Deduccion", "DataSourceDeduccion12", "ppDBPipelineDeduccion12", "DBPipelineDeduccion12"}},
    {k40, {"ClientDataSetDeduccion12", "ClientDataSetComplementos", "Deduccion", "DataSourceDeduccion12", "ppDBPipelineDeduccion12", "DBPipelineDeduccion12"}},
    {k33, {"ClientDataSetOtroPago12", "cdsXML", "OtroPago", "DataSourceOtroPago12", "ppDBPipelineOtroPago12", "DBPipelineOtroPago12"}},
    {k40, {"ClientDataSetOtroPago12", "ClientDataSetComplementos", "OtroPago", "DataSourceOtroPago12", "ppDBPipelineOtroPago12", "DBPipelineOtroPago12"}},
    {k33, {"ClientDataSetIncapacidad12", "cdsXML", "Incapacidad", "DataSourceIncapacidad12", "ppDBPipelineIncapacidad12", "DBPipelineIncapacidad12"}},
    {k40, {"ClientDataSetIncapacidad12", "ClientDataSetComplementos", "Incapacidad", "DataSourceIncapacidad12", "ppDBPipelineIncapacidad12", "DBPipelineIncapacidad12"}},
    {k33, {"ClientDataSetSubContratacion", "cdsXML", "SubContratacion", "DataSourceSubContratacion", "ppDBPipelineSubContratacion", "DatosSubContratacion"}},
    {k40, {"ClientDataSetSubContratacion", "ClientDataSetComplementos", "SubContratacion", "DataSourceSubContratacion", "ppDBPipelineSubContratacion", "DatosSubContratacion"}},
    {k33, {"ClientDataSetNimboSys", "", "", "DataSourceNimboSys", "ppDBPipelineNimboSys", "AdendaNimbosys"}},
    // 3.3's second view of the document; only its payments are reachable.
    {k33, {"ClientDataSetCFDI33", "", "", "", "", ""}},
    {k33, {"ClientDataSetPago", "ClientDataSetCFDI33", "Pago", "DataSourcePago", "ppDBPipelinePAgo", "DatosPago"}},
    {k40, {"ClientDataSetPago", "ClientDataSetComplementos", "Pago", "DataSourcePago", "ppDBPipelinePAgo", "DatosPago"}},
    {kAll, {"ClientDataSet1PagoDoctoRelacionado", "ClientDataSetPago", "DoctoRelacionado", "DataSourcePagoDoctoRelacionado", "ppDBPipelinePagoDoctoRelacionado", "DatosPagoDoctoRelacionado"}},
    // 3.3: bound to no source and never opened, its pipeline never yields a record.
    {k33, {"ClientDataSetCfdiRelacionado", "", "", "DataSourceCfdiRelacionado", "ppDBPipelineCfdiRelacionado", "DatosCFDIRelacionado"}},
    // Added 4.0 details (see their field tables).
    {k40, {"ClientDataSetConceptoCuentaPredial", "cdsConcepto", "CuentaPredial", "DataSourceConceptoCuentaPredial", "ppDBPipelineConceptoCuentaPredial", "DatosConceptoCuentaPredial"}},
    {k40, {"ClientDataSetPagoRetencionDR", "ClientDataSet1PagoDoctoRelacionado", "RetencionDR", "DataSourcePagoRetencionDR", "ppDBPipelinePagoRetencionDR", "DatosPagoRetencionDR"}},
    {k40, {"ClientDataSetPagoTrasladoDR", "ClientDataSet1PagoDoctoRelacionado", "TrasladoDR", "DataSourcePagoTrasladoDR", "ppDBPipelinePagoTrasladoDR", "DatosPagoTrasladoDR"}},
    {k40, {"ClientDataSetPagoRetencionP", "ClientDataSetPago", "RetencionP", "DataSourcePagoRetencionP", "ppDBPipelinePagoRetencionP", "DatosPagoRetencionP"}},
    {k40, {"ClientDataSetPagoTrasladoP", "ClientDataSetPago", "TrasladoP", "DataSourcePagoTrasladoP", "ppDBPipelinePagoTrasladoP", "DatosPagoTrasladoP"}},
    {k40, {"ClientDataSetCartaPorte", "ClientDataSetComplementos", "CartaPorte", "DataSourceCartaPorte", "ppDBPipelineCartaPorte", "DatosCartaPorte"}},
    {k40, {"ClientDataSetCartaPorteUbicacion", "ClientDataSetCartaPorte", "Ubicacion", "DataSourceCartaPorteUbicacion", "ppDBPipelineCartaPorteUbicacion", "DatosCartaPorteUbicacion"}},
    {k40, {"ClientDataSetCartaPorteMercancia", "ClientDataSetCartaPorte", "Mercancia", "DataSourceCartaPorteMercancia", "ppDBPipelineCartaPorteMercancia", "DatosCartaPorteMercancia"}},
    {k40, {"ClientDataSetCartaPorteFigura", "ClientDataSetCartaPorte", "TiposFigura", "DataSourceCartaPorteFigura", "ppDBPipelineCartaPorteFigura", "DatosCartaPorteFigura"}},
    {k40, {"ClientDataSetComercioExterior20", "ClientDataSetComplementos", "ComercioExterior20", "DataSourceComercioExterior20", "ppDBPipelineComercioExterior20", "DatosComercioExterior20"}},
    {k40, {"ClientDataSetComercioExterior20Propietario", "ClientDataSetComercioExterior20", "Propietario", "DataSourceComercioExterior20Propietario", "ppDBPipelineComercioExterior20Propietario", "DatosComercioExterior20Propietario"}},
    {k40, {"ClientDataSetComercioExterior20Destinatario", "ClientDataSetComercioExterior20", "Destinatario", "DataSourceComercioExterior20Destinatario", "ppDBPipelineComercioExterior20Destinatario", "DatosComercioExterior20Destinatario"}},
    {k40, {"ClientDataSetComercioExterior20Mercancia", "ClientDataSetComercioExterior20", "Mercancia", "DataSourceComercioExterior20Mercancia", "ppDBPipelineComercioExterior20Mercancia", "DatosComercioExterior20Mercancia"}},
    {k40, {"ClientDataSetComercioExterior20Emisor", "ClientDataSetComercioExterior20", "Emisor", "DataSourceComercioExterior20Emisor", "ppDBPipelineComercioExterior20Emisor", "DatosComercioExterior20Emisor"}},
    {k40, {"ClientDataSetComercioExterior20Receptor", "ClientDataSetComercioExterior20", "Receptor", "DataSourceComercioExterior20Receptor", "ppDBPipelineComercioExterior20Receptor", "DatosComercioExterior20Receptor"}},
};
// clang-format on

void addRuns(std::span<const SchemaRun> rows, const SchemaRow& schema, std::vector<FieldRun>& runs) {
  for (const SchemaRun& row : rows) {
    if (!(row.schemas & schema.schemas)) continue;
    FieldRun run = row.run;
    if (run.size == kCommonWidth) run.size = schema.commonWidth;
    if (run.size == kAddendaWidth) run.size = schema.addendaWidth;
    runs.push_back(run);
  }
}

ReportSchema buildSchema(const SchemaRow& schema) {
  ReportSchema built{schema.name, {}, {}};
  for (const DatasetRow& row : kDatasets) {
    if (!(row.schemas & schema.schemas)) continue;
    DatasetShape shape{row.name, {}};
    addRuns(row.fields, schema, shape.fields);
    addRuns(row.moreFields, schema, shape.fields);
    built.datasets.push_back(std::move(shape));
  }
  for (const LinkRow& row : kLinks)
    if (row.schemas & schema.schemas) built.links.push_back(row.link);
  return built;
}

}  // namespace

const ReportSchema& schema33Engine() {
  static const ReportSchema schema = buildSchema(kSchemaRows[0]);
  return schema;
}

const ReportSchema& schema33Studio() {
  static const ReportSchema schema = buildSchema(kSchemaRows[1]);
  return schema;
}

const ReportSchema& schema40() {
  static const ReportSchema schema = buildSchema(kSchemaRows[2]);
  return schema;
}

}  // namespace fe::report
