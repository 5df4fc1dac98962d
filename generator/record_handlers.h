#pragma once
// One handler per record code; the table in record_table.cpp binds them to their codes.
#include "generator/record_context.h"

namespace fe::generator {

// Header, issuer and receiver (records_header.cpp).
void handleHeaderLine(const RecordContext& r);             // 0
void handleComprobante(const RecordContext& r);            // 100
void handleInformacionGlobal(const RecordContext& r);      // 105 (4.0)
void handleCfdiRelacionado(const RecordContext& r);        // 110
void handleCfdiRelacionadosGrupo(const RecordContext& r);  // 111 (4.0)
void handleEmisor(const RecordContext& r);                 // 120
void handleReceptor(const RecordContext& r);               // 130

// Line items (records_conceptos.cpp).
void handleConcepto(const RecordContext& r);                     // 1000
void handleConceptoTraslado(const RecordContext& r);             // 1010
void handleConceptoRetencion(const RecordContext& r);            // 1020
void handleConceptoInformacionAduanera(const RecordContext& r);  // 1030
void handleConceptoCuentaPredial(const RecordContext& r);        // 1040
void handleConceptoACuentaTerceros(const RecordContext& r);      // 1050 (4.0)
void handleConceptoInstEducativas(const RecordContext& r);       // 1110
void handleConceptoParte(const RecordContext& r);                // 1900
void handleParteInformacionAduanera(const RecordContext& r);     // 1901

// Document taxes (records_impuestos.cpp).
void handleImpuestosRetencion(const RecordContext& r);         // 2000
void handleTotalImpuestosRetenidos(const RecordContext& r);    // 2001
void handleImpuestosTraslado(const RecordContext& r);          // 2010
void handleTotalImpuestosTrasladados(const RecordContext& r);  // 2011

// Payroll 1.2 (records_nomina.cpp).
void handleNomina(const RecordContext& r);                          // 3000
void handleNominaEmisor(const RecordContext& r);                    // 3101
void handleNominaEntidadSNCF(const RecordContext& r);               // 3102
void handleNominaReceptor(const RecordContext& r);                  // 3103
void handleNominaSubContratacion(const RecordContext& r);           // 3104
void handleNominaPercepciones(const RecordContext& r);              // 3105
void handleNominaPercepcion(const RecordContext& r);                // 3106
void handleNominaAccionesOTitulos(const RecordContext& r);          // 3107
void handleNominaHorasExtra(const RecordContext& r);                // 3108
void handleNominaJubilacionPensionRetiro(const RecordContext& r);   // 3109
void handleNominaSeparacionIndemnizacion(const RecordContext& r);   // 3110
void handleNominaDeducciones(const RecordContext& r);               // 3111
void handleNominaDeduccion(const RecordContext& r);                 // 3112
void handleNominaOtroPago(const RecordContext& r);                  // 3113
void handleNominaSubsidioAlEmpleo(const RecordContext& r);          // 3114
void handleNominaCompensacionSaldosAFavor(const RecordContext& r);  // 3115
void handleNominaIncapacidad(const RecordContext& r);               // 3116

// Other complements (records_complementos.cpp).
void handleDonatarias(const RecordContext& r);                     // 3201
void handlePagos(const RecordContext& r);                          // 3301
void handlePago(const RecordContext& r);                           // 3302
void handlePagoDoctoRelacionado(const RecordContext& r);           // 3303
void handlePagoImpuestos(const RecordContext& r);                  // 3304
void handlePagoTotalImpuestosTrasladados(const RecordContext& r);  // 3305
void handlePagoRetencion(const RecordContext& r);                  // 3306
void handlePagoTraslado(const RecordContext& r);                   // 3307
void handlePagosTotales(const RecordContext& r);                   // 3310 (Pagos 2.0)
void handleDoctoRelacionadoRetencion(const RecordContext& r);      // 3311 (Pagos 2.0)
void handleDoctoRelacionadoTraslado(const RecordContext& r);       // 3312 (Pagos 2.0)
void handlePagoRetencionP(const RecordContext& r);                 // 3313 (Pagos 2.0)
void handlePagoTrasladoP(const RecordContext& r);                  // 3314 (Pagos 2.0)
void handleParcialesConstruccion(const RecordContext& r);          // 3401
void handleImpuestosLocales(const RecordContext& r);               // 3501
void handleRetencionesLocales(const RecordContext& r);             // 3502
void handleTrasladosLocales(const RecordContext& r);               // 3503

// Foreign trade complement 2.0, 4.0 only (records_comercio_exterior.cpp).
void handleComercioExterior(const RecordContext& r);             // 3701
void handleCceEmisor(const RecordContext& r);                    // 3702
void handleCceEmisorDomicilio(const RecordContext& r);           // 3703
void handleCcePropietario(const RecordContext& r);               // 3704
void handleCceReceptor(const RecordContext& r);                  // 3705
void handleCceReceptorDomicilio(const RecordContext& r);         // 3706
void handleCceDestinatario(const RecordContext& r);              // 3707
void handleCceDestinatarioDomicilio(const RecordContext& r);     // 3708
void handleCceMercancia(const RecordContext& r);                 // 3709
void handleCceDescripcionesEspecificas(const RecordContext& r);  // 3710

// The buyer's addenda (records_buyer_addenda.cpp).
void handleBuyerAddenda(const RecordContext& r);      // 9990: the XML on the line
void handleBuyerAddendaFile(const RecordContext& r);  // 9991: a file of the configured folder
// Carta Porte 3.1, 4.0 only (records_carta_porte.cpp).
void handleCartaPorte(const RecordContext& r);                         // 3600
void handleCartaPorteRegimenAduanero(const RecordContext& r);          // 3601
void handleCartaPorteUbicacion(const RecordContext& r);                // 3602
void handleCartaPorteUbicacionDomicilio(const RecordContext& r);       // 3603
void handleCartaPorteMercancias(const RecordContext& r);               // 3610
void handleCartaPorteMercancia(const RecordContext& r);                // 3611
void handleCartaPorteDocumentacionAduanera(const RecordContext& r);    // 3612
void handleCartaPorteGuiaIdentificacion(const RecordContext& r);       // 3613
void handleCartaPorteCantidadTransporta(const RecordContext& r);       // 3614
void handleCartaPorteDetalleMercancia(const RecordContext& r);         // 3615
void handleCartaPorteAutotransporte(const RecordContext& r);           // 3620
void handleCartaPorteIdentificacionVehicular(const RecordContext& r);  // 3621
void handleCartaPorteSeguros(const RecordContext& r);                  // 3622
void handleCartaPorteRemolque(const RecordContext& r);                 // 3623
void handleCartaPorteTransporteMaritimo(const RecordContext& r);       // 3630
void handleCartaPorteContenedorMaritimo(const RecordContext& r);       // 3631
void handleCartaPorteRemolqueCCP(const RecordContext& r);              // 3632
void handleCartaPorteTransporteAereo(const RecordContext& r);          // 3640
void handleCartaPorteTransporteFerroviario(const RecordContext& r);    // 3650
void handleCartaPorteDerechosDePaso(const RecordContext& r);           // 3651
void handleCartaPorteCarro(const RecordContext& r);                    // 3652
void handleCartaPorteContenedorCarro(const RecordContext& r);          // 3653
void handleCartaPorteFigura(const RecordContext& r);                   // 3660
void handleCartaPorteParteTransporte(const RecordContext& r);          // 3661
void handleCartaPorteFiguraDomicilio(const RecordContext& r);          // 3662

// Our own addenda (records_addenda.cpp).
void handleAddenda(const RecordContext& r);  // 9999

}  // namespace fe::generator
