// The CFDI 3.3 report schema as tables: one run table per dataset, then the dataset tree.
// Templates bind to these names, types and widths; they must not change.
#include "report/data/schema_33.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace fe::report {
namespace {

constexpr FieldType kString = FieldType::String, kBcd = FieldType::Bcd, kDate = FieldType::Date,
                    kInteger = FieldType::Integer, kSmallInt = FieldType::SmallInt, kDataset = FieldType::Dataset;
constexpr bool kCalc = true;

// cdsXML (370 fields)
const FieldRun kCdsXMLFields[] = {
    {"ImporteconLetraIngles ImporteConLetra ImporteLetra ImporteIngles", kString, 255, kCalc},
    {"fechahora", kString, 20, kCalc},
    {"CadenaOriginal CadenaOriginalCCDS CadenaOriginalCFDI", kString, 99999, kCalc},
    {"Concepto Retencion Traslado CfdiRelacionado Cargo Propietario Destinatario "
     "Mercancia Customs lineItem TotalAllowanceCharge Contabilidad Leyenda_2 "
     "DescInmueble DatosEnajenanteCopSC DatosAdquirienteCopSC "
     "VehiculosUsadosEnajenadoPermAlFa SPEI_Tercero InformacionAduanera",
     kDataset},
    {"Version1 Serie1 Folio1", kString, 399},
    {"Fecha1", kDate},
    {"Sello FormaPago NoCertificado Certificado", kString, 399},
    {"CondicionesDePago", kString, 1000},
    {"SubTotal Descuento", kBcd},
    {"Moneda", kString, 399},
    {"TipoCambio Total", kBcd},
    {"TipoDeComprobante MetodoPago LugarExpedicion Confirmacion TipoRelacion", kString, 399},
    {"Emisor_Rfc", kString, 13},
    {"Emisor_Nombre", kString, 254},
    {"Receptor_Rfc", kString, 13},
    {"Receptor_Nombre", kString, 254},
    {"ResidenciaFiscal", kString, 399},
    {"NumRegIdTrib1", kString, 40},
    {"UsoCFDI", kString, 399},
    {"TotalImpuestosRetenidos1 TotalImpuestosTrasladados", kBcd},
    {"TimbreFiscalDigital_Version UUID FechaTimbrado RfcProvCertif", kString, 399},
    {"Leyenda", kString, 150},
    {"SelloCFD NoCertificadoSAT SelloSAT Nomina_Version TipoNomina", kString, 399},
    {"FechaPago FechaInicialPago FechaFinalPago", kDate},
    {"NumDiasPagados TotalPercepciones TotalDeducciones TotalOtrosPagos", kBcd},
    {"Emisor_Curp", kString, 399},
    {"RegistroPatronal", kString, 20},
    {"RfcPatronOrigen", kString, 13},
    {"OrigenRecurso", kString, 399},
    {"MontoRecursoPropio", kBcd},
    {"ReceptorN_Curp", kString, 399},
    {"NumSeguridadSocial", kString, 15},
    {"FechaInicioRelLaboral", kDate},
    {"Antiguedad TipoContrato Sindicalizado TipoJornada TipoRegimen", kString, 399},
    {"NumEmpleado", kString, 15},
    {"Departamento Puesto", kString, 100},
    {"RiesgoPuesto PeriodicidadPago Banco", kString, 399},
    {"SalarioBaseCotApor SalarioDiarioIntegrado", kBcd},
    {"ClaveEntFed", kString, 399},
    {"TotalSueldos TotalSeparacionIndemnizacion TotalJubilacionPensionRetiro "
     "TotalGravado TotalExento TotalUnaExhibicion TotalParcialidad MontoDiario "
     "IngresoAcumulable1 IngresoNoAcumulable1 TotalPagado",
     kBcd},
    {"NumAniosServicio", kInteger},
    {"UltimoSueldoMensOrd IngresoAcumulable2 IngresoNoAcumulable2 "
     "TotalOtrasDeducciones TotalImpuestosRetenidos2",
     kBcd},
    {"Donatarias_version noAutorizacion", kString, 399},
    {"fechaAutorizacion", kDate},
    {"leyenda_1 version fechadeTransito tipoTransito Via TipoId NumeroId Nacionalidad "
     "EmpresaTransporte IdTransporte Aerolineas_Version",
     kString, 399},
    {"TUA TotalCargos", kBcd},
    {"Version2 Serie2", kString, 399},
    {"NumFolDesVeh", kString, 20},
    {"Marca1 TipooClase1", kString, 50},
    {"Anio1", kSmallInt},
    {"Modelo1", kString, 399},
    {"NIV1 NumSerie1", kString, 17},
    {"NumPlacas1", kString, 10},
    {"NumMotor1", kString, 17},
    {"NumFolTarjCir1 NumPedImp", kString, 40},
    {"Fecha2", kDate},
    {"Aduana1 CFDIRegistroFiscal_Version Folio2 ComercioExterior_Version "
     "MotivoTraslado TipoOperacion ClaveDePedimento",
     kString, 399},
    {"CertificadoOrigen", kInteger},
    {"NumCertificadoOrigen", kString, 40},
    {"NumeroExportadorConfiable", kString, 50},
    {"Incoterm", kString, 399},
    {"Subdivision", kInteger},
    {"Observaciones", kString, 300},
    {"TipoCambioUSD TotalUSD", kBcd},
    {"Emisor_Curp_1", kString, 399},
    {"Domicilio_Calle", kString, 100},
    {"Domicilio_NumeroExterior Domicilio_NumeroInterior", kString, 55},
    {"Domicilio_Colonia Domicilio_Localidad", kString, 399},
    {"Domicilio_Referencia", kString, 250},
    {"Domicilio_Municipio Domicilio_Estado Domicilio_Pais Domicilio_CodigoPostal", kString, 399},
    {"NumRegIdTrib2", kString, 40},
    {"Domicilio_Calle_1", kString, 100},
    {"Domicilio_NumeroExterior_1 Domicilio_NumeroInterior_1", kString, 55},
    {"Domicilio_Colonia_1 Domicilio_Localidad_1", kString, 399},
    {"Domicilio_Referencia_1", kString, 250},
    {"Domicilio_Municipio_1 Domicilio_Estado_1 Domicilio_Pais_1 "
     "Domicilio_CodigoPostal_1 type1 contentVersion documentStructureVersion "
     "documentStatus entityType",
     kString, 399},
    {"code", kString, 3},
    {"text1 text_1 text_2 text_3 text_4 text_5 text_6 text_7 text_8 text_9 text_10 "
     "text_11 text_12 text_13 text_14",
     kString, 255},
    {"referenceIdentification_type1", kString, 399},
    {"ReferenceDate", kDate},
    {"referenceIdentification_type2 referenceIdentification_type3", kString, 399},
    {"DeliveryNote_ReferenceDate", kDate},
    {"buyer_gln", kString, 399},
    {"text2", kString, 255},
    {"seller_gln type2 shipTo_gln", kString, 399},
    {"nameAndAddress_name1 nameAndAddress_streetAddressOn1 nameAndAddress_city1", kString, 35},
    {"nameAndAddress_postalCode1", kString, 9},
    {"InvoiceCreator_gln type3", kString, 399},
    {"nameAndAddress_name2 nameAndAddress_streetAddressOn2 nameAndAddress_city2", kString, 35},
    {"nameAndAddress_postalCode2", kString, 9},
    {"currencyISOCode", kString, 399},
    {"currencyFunction currencyFunction_1 currencyFunction_2", kString, 16},
    {"rateOfChange", kBcd},
    {"paymentTermsEvent PaymentTermsRelationTime", kString, 15},
    {"netPaymentTermsType", kString, 22},
    {"timePeriod", kString, 6},
    {"value", kString, 5},
    {"discountType", kString, 28},
    {"percentage1", kString, 5},
    {"allowanceChargeType", kString, 16},
    {"settlementType", kString, 11},
    {"sequenceNumber", kString, 15},
    {"specialServicesType", kString, 3},
    {"base", kString, 399},
    {"percentage2", kString, 5},
    {"Amount", kBcd},
    {"Divisas_version tipoOperacion_1 ImpuestosLocales_version", kString, 399},
    {"TotaldeRetenciones TotaldeTraslados", kBcd},
    {"ImpLocRetenido", kString, 399},
    {"TasadeRetencion RetencionesLocales_Importe", kBcd},
    {"ImpLocTrasladado", kString, 399},
    {"TasadeTraslado TrasladosLocales_Importe", kBcd},
    {"INE_Version TipoProceso TipoComite", kString, 399},
    {"IdContabilidad", kInteger},
    {"ClaveEntidad Ambito LeyendasFiscales_version NotariosPublicos_Version", kString, 399},
    {"NumInstrumentoNotarial", kInteger},
    {"FechaInstNotarial", kDate},
    {"MontoOperacion Subtotal1 IVA1", kBcd},
    {"CURP", kString, 399},
    {"NumNotaria", kInteger},
    {"EntidadFederativa", kString, 399},
    {"Adscripcion", kString, 255},
    {"CoproSocConyugalE1", kString, 399},
    {"DatosUnEnajenante_Nombre", kString, 254},
    {"ApellidoPaterno1 ApellidoMaterno1", kString, 200},
    {"DatosUnEnajenante_RFC", kString, 13},
    {"DatosUnEnajenante_CURP CoproSocConyugalE2", kString, 399},
    {"DatosUnAdquiriente_Nombre", kString, 254},
    {"ApellidoPaterno2 ApellidoMaterno2", kString, 200},
    {"DatosUnAdquiriente_RFC", kString, 13},
    {"DatosUnAdquiriente_CURP obrasarteantiguedades_Version TipoBien", kString, 399},
    {"OtrosTipoBien", kString, 255},
    {"TituloAdquirido", kString, 399},
    {"OtrosTituloAdquirido", kString, 255},
    {"Subtotal2 IVA2", kBcd},
    {"FechaAdquisicion", kDate},
    {"CaracteristicasDeObraoPieza PagoEnEspecie_Version CvePIC FolioSolDon "
     "PzaArtNombre PzaArtTecn PzaArtAProd PzaArtDim PFintegranteCoordinado_version "
     "ClaveVehicular Placa",
     kString, 399},
    {"RFCPF", kString, 13},
    {"Version3 TipoDeDecreto DecretoRenovVehicular_VehEnaj", kString, 399},
    {"Anio2", kSmallInt},
    {"Modelo2", kString, 399},
    {"NumPlacas2", kString, 10},
    {"RFC1", kString, 13},
    {"DecretoSustitVehicular_VehEnaj", kString, 399},
    {"PrecioVehUsado", kBcd},
    {"TipoVeh", kString, 399},
    {"Marca2 TipooClase2", kString, 50},
    {"Anio3", kSmallInt},
    {"Modelo3", kString, 399},
    {"NIV2 NumSerie2", kString, 17},
    {"NumPlacas3", kString, 10},
    {"NumMotor2", kString, 17},
    {"NumFolTarjCir2", kString, 40},
    {"NumFolAvisoint", kString, 20},
    {"NumPedIm", kString, 40},
    {"Aduana2", kString, 399},
    {"FechaRegulVeh", kDate},
    {"Foliofiscal", kString, 36},
    {"Anio4", kSmallInt},
    {"Modelo4", kString, 399},
    {"NumPlacas4", kString, 10},
    {"RFC2", kString, 13},
    {"parcialesconstruccion_Version", kString, 399},
    {"NumPerLicoAut", kString, 40},
    {"Calle", kString, 100},
    {"NoExterior", kString, 55},
    {"NoInterior", kString, 30},
    {"Colonia Localidad", kString, 399},
    {"Referencia", kString, 250},
    {"Municipio Estado CodigoPostal VehiculoUsado_Version", kString, 399},
    {"montoAdquisicion montoEnajenacion", kBcd},
    {"claveVehicular_1", kString, 7},
    {"marca tipo", kString, 50},
    {"modelo", kString, 399},
    {"numeroMotor numeroSerie NIV3", kString, 17},
    {"valor", kBcd},
    {"Percepcion Deduccion OtroPago Incapacidad", kDataset},
    {"RegimenFiscal", kString, 399},
    {"NSCuerpo SubContratacion", kDataset},
    {"CuentaBancaria", kString, 40},
    // Printable forms: codes with their catalogue descriptions, dates with their time, the title.
    {"FormaPagoTexto MetodoPagoTexto UsoCFDITexto RegimenFiscalTexto TipoDeComprobanteTexto "
     "TipoNominaTexto PeriodicidadPagoTexto TipoContratoTexto TipoRegimenTexto TipoJornadaTexto "
     "RiesgoPuestoTexto FechaEmisionTexto FechaTimbradoTexto TituloComprobante",
     kString, 255, kCalc},
};

// cdsConcepto (33 fields)
const FieldRun kCdsConceptoFields[] = {
    {"InformacionAduanera Parte", kDataset},
    {"ClaveProdServ", kString, 399},
    {"NoIdentificacion", kString, 100},
    {"Cantidad", kBcd},
    {"ClaveUnidad", kString, 399},
    {"Unidad", kString, 20},
    {"Descripcion", kString, 1000},
    {"ValorUnitario Importe Descuento", kBcd},
    {"Numero1", kString, 150},
    {"instEducativas_version nombreAlumno CURP nivelEducativo autRVOE", kString, 399},
    {"rfcPago", kString, 13},
    {"Version TAR VentaVehiculos_version ClaveVehicular PorCuentadeTerceros_version", kString, 399},
    {"rfc", kString, 13},
    {"nombre", kString, 399},
    {"Numero2", kString, 150},
    {"Traslado Retencion InformacionAduanera_1 Parte_1 Retencion_1 Traslado_1 Parte_2", kDataset},
};

// ClientDataSetTraslado (5 fields)
const FieldRun kClientDataSetTrasladoFields[] = {
    {"Impuesto TipoFactor", kString, 399},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetRetencion (3 fields)
const FieldRun kClientDataSetRetencionFields[] = {
    {"Impuesto", kString, 399},
    {"Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetConceptoParte (7 fields)
const FieldRun kClientDataSetConceptoParteFields[] = {
    {"cantidad", kBcd},
    {"unidad noIdentificacion descripcion", kString, 399},
    {"valorUnitario importe", kBcd},
    {"InformacionAduanera", kDataset},
};

// ClientDataSetNimboSys (200 fields)
const FieldRun kClientDataSetNimboSysFields[] = {
    {"Emisor_Numero Emisor_Clave Emisor_Nombre", kString, 255},
    {"Emisor_RFC", kString, 15},
    {"Emisor_Razon_Social Emisor_Domicilio Emisor_Colonia Emisor_Localidad", kString, 255},
    {"Emisor_CP", kString, 10},
    {"Emisor_Telefono Emisor_Fax Emisor_Email Emisor_Contacto Emisor_Clave_suc "
     "Emisor_Nombre_suc Emisor_Domicilio_suc Emisor_Colonia_suc Emisor_Localidad_suc",
     kString, 255},
    {"Emisor_CP_suc", kString, 10},
    {"Emisor_Telefono_suc Emisor_Fax_suc Emisor_Email_suc Emisor_Contacto_suc "
     "Emisor_Texto_1 Emisor_Texto_2 Emisor_Texto_3 Emisor_Texto_4 Emisor_Texto_5",
     kString, 255},
    {"Emisor_Numerico_1 Emisor_Numerico_2 Emisor_Numerico_3 Emisor_Numerico_4 "
     "Emisor_Numerico_5",
     kBcd},
    {"Emisor_Fecha_1 Emisor_Fecha_2 Emisor_Fecha_3 Emisor_Fecha_4 Emisor_Fecha_5", kDate},
    {"Receptor_Numero Receptor_Clave Receptor_Nombre", kString, 255},
    {"Receptor_RFC", kString, 15},
    {"Receptor_Razon_Social Receptor_Domicilio Receptor_Colonia Receptor_Localidad", kString, 255},
    {"Receptor_CP", kString, 10},
    {"Receptor_Telefono Receptor_Fax Receptor_Email Receptor_Contacto "
     "Receptor_Clave_suc Receptor_Nombre_suc Receptor_Domicilio_suc "
     "Receptor_Colonia_suc Receptor_Localidad_suc",
     kString, 255},
    {"Receptor_CP_suc", kString, 10},
    {"Receptor_Telefono_suc Receptor_Fax_suc Receptor_Email_suc Receptor_Contacto_suc "
     "Receptor_Domicilio_env Receptor_Colonia_env Receptor_Localidad_env",
     kString, 255},
    {"Receptor_CP_env", kString, 10},
    {"Receptor_Telefono_env Receptor_Fax_env Receptor_Email_env Receptor_Contacto_env "
     "Receptor_Texto_1 Receptor_Texto_2 Receptor_Texto_3 Receptor_Texto_4 "
     "Receptor_Texto_5",
     kString, 255},
    {"Receptor_Numerico_1 Receptor_Numerico_2 Receptor_Numerico_3 Receptor_Numerico_4 "
     "Receptor_Numerico_5",
     kBcd},
    {"Receptor_Fecha_1 Receptor_Fecha_2 Receptor_Fecha_3 Receptor_Fecha_4 Receptor_Fecha_5", kDate},
    {"Documento_Tipo_Documento Documento_Folio Documento_Almacen Documento_Surtio", kString, 255},
    {"Documento_Fecha Documento_Fecha_Vencimiento Documento_Fecha_Entrega", kDate},
    {"Documento_Vendedor Documento_Agente", kString, 255},
    {"Documento_Tipo_Moneda", kString, 10},
    {"Documento_Moneda", kString, 255},
    {"Documento_Tipo_de_Cambio", kBcd},
    {"Documento_Observaciones Documento_Division Documento_Departamento", kString, 255},
    {"Documento_Unidades Documento_Importe Documento_Impuesto Documento_Total "
     "Documento_Importe_Sin_Descuento Documento_Descuento Documento_Importe_Descuento "
     "Documento_Anticipo Documento_Importe_Anticipo Documento_Pendiente_Unidades "
     "Documento_Pendiente_Importe Documento_Pendiente_Impuesto "
     "Documento_Pendiente_Total Documento_Descuento_Pronto_Pago "
     "Documento_Plazo_Pronto_Pago Documento_N_bultos",
     kBcd},
    {"Documento_Texto_1 Documento_Texto_2 Documento_Texto_3 Documento_Texto_4 "
     "Documento_Texto_5",
     kString, 255},
    {"Documento_Numerico_1 Documento_Numerico_2 Documento_Numerico_3 "
     "Documento_Numerico_4 Documento_Numerico_5",
     kBcd},
    {"Documento_Fecha_1 Documento_Fecha_2 Documento_Fecha_3 Documento_Fecha_4 "
     "Documento_Fecha_5",
     kDate},
    {"Detalle_Codigo Detalle_Descripcion Detalle_Color Detalle_Talla "
     "Detalle_Unidad_de_Medida Detalle_Lote Detalle_Serie Detalle_Pedimento",
     kString, 255},
    {"Detalle_Fecha_Pedimento Detalle_Fecha_Recepcion", kDate},
    {"Detalle_Aduana Detalle_Origen Detalle_Recepcion Detalle_Observaciones "
     "Detalle_Categoria_1 Detalle_Categoria_2 Detalle_Categoria_3 Detalle_Categoria_4 "
     "Detalle_Categoria_5 Detalle_Categoria_6 Detalle_Categoria_7 Detalle_Categoria_8 "
     "Detalle_Categoria_9 Detalle_Categoria_10 Detalle_Codigo_Cliente "
     "Detalle_Descripcion_Cliente Detalle_Codigo_Proveedor "
     "Detalle_Descripcion_Proveedor Detalle_Descripcion_Ingles Detalle_Importador "
     "Detalle_Domicilio_Impotador",
     kString, 255},
    {"Detalle_RFC_Importador", kString, 15},
    {"Detalle_Localidad_Importador", kString, 255},
    {"Detalle_Peso Detalle_Alto Detalle_Ancho Detalle_Profundidad Detalle_Volumen", kBcd},
    {"Detalle_Marca Detalle_Tamano_Empaque Detalle_Unidades_Por_Empaque", kString, 255},
    {"Detalle_Equivalencia", kBcd},
    {"Detalle_Barcode", kString, 255},
    {"Detalle_N_Bulto Detalle_Precio Detalle_Precio_Unitario Detalle_Impuesto_Unitario "
     "Detalle_Total_Unitario Detalle_Descuento Detalle_Importe_Descuento "
     "Detalle_Unidades Detalle_Importe_Sin_Descuento Detalle_Importe Detalle_Impuesto "
     "Detalle_Total",
     kBcd},
    {"Detalle_Texto_1 Detalle_Texto_2 Detalle_Texto_3 Detalle_Texto_4 Detalle_Texto_5", kString, 255},
    {"Detalle_Numerico_1 Detalle_Numerico_2 Detalle_Numerico_3 Detalle_Numerico_4 "
     "Detalle_Numerico_5",
     kBcd},
    {"Detalle_Fecha_1 Detalle_Fecha_2 Detalle_Fecha_3 Detalle_Fecha_4 Detalle_Fecha_5", kDate},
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
    {"TipoOtroPago", kString, 399},
    {"Clave", kString, 15},
    {"Concepto", kString, 100},
    {"Importe SubsidioCausado SaldoAFavor", kBcd},
    {"Anio", kSmallInt},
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
    {"TipoHoras", kString, 399},
    {"HorasExtra", kInteger},
    {"ImportePagado", kBcd},
};

// ClientDataSetCFDIRelacionados (1 fields)
const FieldRun kClientDataSetCFDIRelacionadosFields[] = {
    {"UUID", kString, 399},
};

// ClientDataSetConceptoTraslado (6 fields)
const FieldRun kClientDataSetConceptoTrasladoFields[] = {
    {"Base", kBcd},
    {"Impuesto TipoFactor", kString, 399},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetConceptoRetencion (6 fields)
const FieldRun kClientDataSetConceptoRetencionFields[] = {
    {"Base", kBcd},
    {"Impuesto TipoFactor", kString, 399},
    {"TasaOCuota Importe", kBcd},
    {"ImpuestoTexto", kString, 255, kCalc},
};

// ClientDataSetSubContratacion (2 fields)
const FieldRun kClientDataSetSubContratacionFields[] = {
    {"RfcLabora", kString, 13},
    {"PorcentajeTiempo", kBcd},
};

// ClientDataSetCFDI33 (43 fields)
const FieldRun kClientDataSetCFDI33Fields[] = {
    {"fechahora", kString, 20, kCalc},
    {"ImporteconLetraIngles ImporteConLetra", kString, 255, kCalc},
    {"CadenaOriginalComplementoCFDI", kString, 99999, kCalc},
    {"CfdiRelacionado Concepto Pago", kDataset},
    {"Version", kString, 399},
    {"Serie", kString, 25},
    {"Folio", kString, 40},
    {"Fecha Sello FormaPago NoCertificado Certificado", kString, 399},
    {"CondicionesDePago", kString, 1000},
    {"SubTotal Descuento", kBcd},
    {"Moneda", kString, 399},
    {"TipoCambio Total", kBcd},
    {"TipoDeComprobante MetodoPago LugarExpedicion Confirmacion TipoRelacion", kString, 399},
    {"Emisor_Rfc", kString, 13},
    {"Emisor_Nombre", kString, 254},
    {"RegimenFiscal", kString, 399},
    {"Receptor_Rfc", kString, 13},
    {"Receptor_Nombre", kString, 254},
    {"ResidenciaFiscal", kString, 399},
    {"NumRegIdTrib", kString, 40},
    {"UsoCFDI Pagos_Version TimbreFiscalDigital_Version UUID FechaTimbrado "
     "RfcProvCertif",
     kString, 399},
    {"Leyenda", kString, 150},
    {"SelloCFD NoCertificadoSAT SelloSAT", kString, 399},
};

// ClientDataSetPago (17 fields)
const FieldRun kClientDataSetPagoFields[] = {
    {"DoctoRelacionado", kDataset},
    {"FechaPago FormaDePagoP MonedaP", kString, 399},
    {"TipoCambioP Monto", kBcd},
    {"NumOperacion", kString, 100},
    {"RfcEmisorCtaOrd", kString, 13},
    {"NomBancoOrdExt", kString, 300},
    {"CtaOrdenante", kString, 50},
    {"RfcEmisorCtaBen", kString, 399},
    {"CtaBeneficiario", kString, 50},
    {"TipoCadPago CertPago", kString, 399},
    {"CadPago", kString, 8192},
    {"SelloPago", kString, 399},
    {"FormaDePagoPTexto", kString, 255, kCalc},
};

// ClientDataSet1PagoDoctoRelacionado (11 fields)
const FieldRun kClientDataSet1PagoDoctoRelacionadoFields[] = {
    {"IdDocumento", kString, 36},
    {"Serie", kString, 25},
    {"Folio", kString, 40},
    {"MonedaDR", kString, 399},
    {"TipoCambioDR", kBcd},
    {"MetodoDePagoDR", kString, 399},
    {"NumParcialidad", kInteger},
    {"ImpSaldoAnt ImpPagado ImpSaldoInsoluto", kBcd},
    {"MetodoDePagoDRTexto", kString, 255, kCalc},
};

// ClientDataSetCfdiRelacionado (1 fields)
const FieldRun kClientDataSetCfdiRelacionadoFields[] = {
    {"UUID", kString, 399},
};

// clang-format off
const std::vector<DatasetLink> kLinks33 = {
    // dataset, master, nested field, data source, pipeline, user name
    {"cdsXML", "", "", "DataSourceGenerales", "ppDBPipelineDatosFactura", "DatosFactura"},
    {"cdsConcepto", "cdsXML", "Concepto", "DataSourceConcepto", "ppDBPipelineDatosDetalleFactura", "DatosDetalleFactura"},
    {"cdsInfoAduanera", "cdsConcepto", "InformacionAduanera", "DataSourceConceptoInformacionAduanera", "ppDBPipelineConceptoInformacionAduanera", "DatosInformacionAduanera"},
    {"ClientDataSetConceptoParte", "cdsConcepto", "Parte", "DataSourceConceptoParte", "ppDBPipelineConceptoParte", "ConceptoParte"},
    {"ClientDataSetConceptoTraslado", "cdsConcepto", "Traslado", "DataSourceConceptoTraslado", "ppDBPipelineConceptoTraslado", "DatosConceptoTraslado"},
    {"ClientDataSetConceptoRetencion", "cdsConcepto", "Retencion", "DataSourceConceptoRetencion", "ppDBPipelineConceptoRetencion", "DatosConceptoRetencion"},
    {"ClientDataSetTraslado", "cdsXML", "Traslado", "DataSourceTraslado", "ppDBPipelineDatosTraslado", "DatosTraslado"},
    {"ClientDataSetRetencion", "cdsXML", "Retencion", "DataSourceRetencion", "ppDBPipelineDatosRetencion", "DatosRetencion"},
    {"ClientDataSetCFDIRelacionados", "cdsXML", "CfdiRelacionado", "DataSourceCFDIRelacionados", "ppDBPipelineCFDIRelacionados", "CFDIRelacionados"},
    {"ClientDataSetPercepcion12", "cdsXML", "Percepcion", "DataSourcePercepcion12", "ppDBPipelinePercepcion12", "DBPipelinePercepcion12"},
    {"ClientDataSetHorasExtra12", "ClientDataSetPercepcion12", "HorasExtra", "DataSourceHorasExtra12", "ppDBPipelineHorasExtra12", "DatosHorasExtras12"},
    {"ClientDataSetDeduccion12", "cdsXML", "Deduccion", "DataSourceDeduccion12", "ppDBPipelineDeduccion12", "DBPipelineDeduccion12"},
    {"ClientDataSetOtroPago12", "cdsXML", "OtroPago", "DataSourceOtroPago12", "ppDBPipelineOtroPago12", "DBPipelineOtroPago12"},
    {"ClientDataSetIncapacidad12", "cdsXML", "Incapacidad", "DataSourceIncapacidad12", "ppDBPipelineIncapacidad12", "DBPipelineIncapacidad12"},
    {"ClientDataSetSubContratacion", "cdsXML", "SubContratacion", "DataSourceSubContratacion", "ppDBPipelineSubContratacion", "DatosSubContratacion"},
    {"ClientDataSetNimboSys", "", "", "DataSourceNimboSys", "ppDBPipelineNimboSys", "AdendaNimbosys"},
    // Second view of the document; only its payments are reachable.
    {"ClientDataSetCFDI33", "", "", "", "", ""},
    {"ClientDataSetPago", "ClientDataSetCFDI33", "Pago", "DataSourcePago", "ppDBPipelinePAgo", "DatosPago"},
    {"ClientDataSet1PagoDoctoRelacionado", "ClientDataSetPago", "DoctoRelacionado", "DataSourcePagoDoctoRelacionado", "ppDBPipelinePagoDoctoRelacionado", "DatosPagoDoctoRelacionado"},
    // Bound to no source and never opened: its pipeline never yields a record.
    {"ClientDataSetCfdiRelacionado", "", "", "DataSourceCfdiRelacionado", "ppDBPipelineCfdiRelacionado", "DatosCFDIRelacionado"},
};
// clang-format on

std::vector<DatasetSpec> datasets33(std::span<const FieldRun> cdsXMLFields) {
  return {
      {"cdsXML", cdsXMLFields},
      {"cdsConcepto", kCdsConceptoFields},
      {"cdsInfoAduanera", {}},  // shows whatever the main transformation gives customs entries
      {"ClientDataSetTraslado", kClientDataSetTrasladoFields},
      {"ClientDataSetRetencion", kClientDataSetRetencionFields},
      {"ClientDataSetConceptoParte", kClientDataSetConceptoParteFields},
      {"ClientDataSetNimboSys", kClientDataSetNimboSysFields},
      {"ClientDataSetPercepcion12", kClientDataSetPercepcion12Fields},
      {"ClientDataSetDeduccion12", kClientDataSetDeduccion12Fields},
      {"ClientDataSetOtroPago12", kClientDataSetOtroPago12Fields},
      {"ClientDataSetIncapacidad12", kClientDataSetIncapacidad12Fields},
      {"ClientDataSetHorasExtra12", kClientDataSetHorasExtra12Fields},
      {"ClientDataSetCFDIRelacionados", kClientDataSetCFDIRelacionadosFields},
      {"ClientDataSetConceptoTraslado", kClientDataSetConceptoTrasladoFields},
      {"ClientDataSetConceptoRetencion", kClientDataSetConceptoRetencionFields},
      {"ClientDataSetSubContratacion", kClientDataSetSubContratacionFields},
      {"ClientDataSetCFDI33", kClientDataSetCFDI33Fields},
      {"ClientDataSetPago", kClientDataSetPagoFields},
      {"ClientDataSet1PagoDoctoRelacionado", kClientDataSet1PagoDoctoRelacionadoFields},
      {"ClientDataSetCfdiRelacionado", kClientDataSetCfdiRelacionadoFields},
  };
}

// FormatStudio's copy receives the issue date as the document's text, so `Fecha1` is string(20).
std::vector<FieldRun> studioCdsXMLFields() {
  std::vector<FieldRun> runs(std::begin(kCdsXMLFields), std::end(kCdsXMLFields));
  for (auto& run : runs)
    if (std::string_view(run.names) == "Fecha1") run = {"Fecha1", kString, 20};
  return runs;
}

}  // namespace

const SchemaSpec& schema33Engine() {
  static const SchemaSpec schema{"CFDI 3.3", datasets33(kCdsXMLFields), kLinks33};
  return schema;
}

const SchemaSpec& schema33Studio() {
  static const std::vector<FieldRun> cdsXML = studioCdsXMLFields();
  static const SchemaSpec schema{"CFDI 3.3 (FormatStudio)", datasets33(cdsXML), kLinks33};
  return schema;
}

// Shared with the 4.0 schema, whose addenda fields are the same with narrower texts.
std::span<const FieldRun> nimboSysFields33() { return kClientDataSetNimboSysFields; }

}  // namespace fe::report
