// Records 3600 to 3662: the Carta Porte 3.1 complement under Complemento/CartaPorte. One record per
// element, its segments in the schema's attribute order. Required attributes are written even when
// their segment is empty, so that the schema check names the one the host left out; optional ones
// only when given. The dispatcher has checked the records' order (record_order.cpp) before a
// handler runs, so "the last" location, good, container, car or figure always exists and is the
// element the record belongs to.
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

namespace fe::generator {

using CartaPorte = cfdi::TXMLComprobante_Complemento_CartaPorte;
using RegimenAduaneroCCP = cfdi::TXMLComprobante_Complemento_CartaPorte_RegimenesAduaneros_RegimenAduaneroCCP;
using Ubicacion = cfdi::TXMLComprobante_Complemento_CartaPorte_Ubicaciones_Ubicacion;
using Domicilio = cfdi::TXMLComprobante_Complemento_CartaPorte_Ubicaciones_Ubicacion_Domicilio;
using Mercancias = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias;
using Mercancia = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Mercancia;
using DocumentacionAduanera = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Mercancia_DocumentacionAduanera;
using GuiasIdentificacion = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Mercancia_GuiasIdentificacion;
using CantidadTransporta = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Mercancia_CantidadTransporta;
using DetalleMercancia = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Mercancia_DetalleMercancia;
using Autotransporte = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Autotransporte;
using IdentificacionVehicular =
    cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Autotransporte_IdentificacionVehicular;
using Seguros = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Autotransporte_Seguros;
using Remolque = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_Autotransporte_Remolques_Remolque;
using TransporteMaritimo = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteMaritimo;
using ContenedorMaritimo = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteMaritimo_Contenedor;
using RemolqueCCP =
    cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteMaritimo_Contenedor_RemolquesCCP_RemolqueCCP;
using TransporteAereo = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteAereo;
using TransporteFerroviario = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteFerroviario;
using DerechosDePaso = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteFerroviario_DerechosDePaso;
using Carro = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteFerroviario_Carro;
using ContenedorCarro = cfdi::TXMLComprobante_Complemento_CartaPorte_Mercancias_TransporteFerroviario_Carro_Contenedor;
using TiposFigura = cfdi::TXMLComprobante_Complemento_CartaPorte_FiguraTransporte_TiposFigura;
using PartesTransporte = cfdi::TXMLComprobante_Complemento_CartaPorte_FiguraTransporte_TiposFigura_PartesTransporte;

namespace {

constexpr bool O = true;  // an optional attribute: left out when its segment is empty

std::shared_ptr<CartaPorte> cartaPorte(const RecordContext& r) {
  return r.comprobante->Get_Complemento()->Get_CartaPorte();
}
std::shared_ptr<Mercancias> mercancias(const RecordContext& r) { return cartaPorte(r)->Get_Mercancias(); }

template <class List>
auto last(const List& list) {
  return list->Get_Item(list->Count() - 1);
}

std::shared_ptr<Mercancia> lastMercancia(const RecordContext& r) { return last(mercancias(r)->Get_Mercancia()); }
std::shared_ptr<TiposFigura> lastFigura(const RecordContext& r) { return last(cartaPorte(r)->Get_FiguraTransporte()); }

// Both addresses (a location's and a figure's) have these attributes; the figure's class derives
// from the location's.
constexpr Field<Domicilio> kDomicilioFields[] = {
    {1, &Domicilio::Set_Calle, O},
    {2, &Domicilio::Set_NumeroExterior, O},
    {3, &Domicilio::Set_NumeroInterior, O},
    {4, &Domicilio::Set_Colonia, O},
    {5, &Domicilio::Set_Localidad, O},
    {6, &Domicilio::Set_Referencia, O},
    {7, &Domicilio::Set_Municipio, O},
    {8, &Domicilio::Set_Estado},
    {9, &Domicilio::Set_Pais},
    {10, &Domicilio::Set_CodigoPostal},
};

}  // namespace

void handleCartaPorte(const RecordContext& r) {
  r.flags.FlagCartaPorte31 = true;
  static constexpr Field<CartaPorte> kFields[] = {
      {1, &CartaPorte::Set_Version},
      {2, &CartaPorte::Set_IdCCP},
      {3, &CartaPorte::Set_TranspInternac},
      {4, &CartaPorte::Set_EntradaSalidaMerc, O},
      {5, &CartaPorte::Set_PaisOrigenDestino, O},
      {6, &CartaPorte::Set_ViaEntradaSalida, O},
      {7, &CartaPorte::Set_TotalDistRec, O},
      {8, &CartaPorte::Set_RegistroISTMO, O},
      {9, &CartaPorte::Set_UbicacionPoloOrigen, O},
      {10, &CartaPorte::Set_UbicacionPoloDestino, O},
  };
  writeAlways(r, *cartaPorte(r), kFields);
}

void handleCartaPorteRegimenAduanero(const RecordContext& r) {
  static constexpr Field<RegimenAduaneroCCP> kFields[] = {{1, &RegimenAduaneroCCP::Set_RegimenAduanero}};
  writeAlways(r, *cartaPorte(r)->Get_RegimenesAduaneros()->Add(), kFields);
}

void handleCartaPorteUbicacion(const RecordContext& r) {
  static constexpr Field<Ubicacion> kFields[] = {
      {1, &Ubicacion::Set_TipoUbicacion},
      {2, &Ubicacion::Set_IDUbicacion, O},
      {3, &Ubicacion::Set_RFCRemitenteDestinatario},
      {4, &Ubicacion::Set_NombreRemitenteDestinatario, O},
      {5, &Ubicacion::Set_NumRegIdTrib, O},
      {6, &Ubicacion::Set_ResidenciaFiscal, O},
      {7, &Ubicacion::Set_NumEstacion, O},
      {8, &Ubicacion::Set_NombreEstacion, O},
      {9, &Ubicacion::Set_NavegacionTrafico, O},
      {10, &Ubicacion::Set_FechaHoraSalidaLlegada},
      {11, &Ubicacion::Set_TipoEstacion, O},
      {12, &Ubicacion::Set_DistanciaRecorrida, O},
  };
  writeAlways(r, *cartaPorte(r)->Get_Ubicaciones()->Add(), kFields);
}

void handleCartaPorteUbicacionDomicilio(const RecordContext& r) {
  writeAlways(r, *last(cartaPorte(r)->Get_Ubicaciones())->Get_Domicilio(), kDomicilioFields);
}

void handleCartaPorteMercancias(const RecordContext& r) {
  static constexpr Field<Mercancias> kFields[] = {
      {1, &Mercancias::Set_PesoBrutoTotal},      {2, &Mercancias::Set_UnidadPeso},
      {3, &Mercancias::Set_PesoNetoTotal, O},    {4, &Mercancias::Set_NumTotalMercancias},
      {5, &Mercancias::Set_CargoPorTasacion, O}, {6, &Mercancias::Set_LogisticaInversaRecoleccionDevolucion, O},
  };
  writeAlways(r, *mercancias(r), kFields);
}

void handleCartaPorteMercancia(const RecordContext& r) {
  static constexpr Field<Mercancia> kFields[] = {
      {1, &Mercancia::Set_BienesTransp},
      {2, &Mercancia::Set_ClaveSTCC, O},
      {3, &Mercancia::Set_Descripcion},
      {4, &Mercancia::Set_Cantidad},
      {5, &Mercancia::Set_ClaveUnidad},
      {6, &Mercancia::Set_Unidad, O},
      {7, &Mercancia::Set_Dimensiones, O},
      {8, &Mercancia::Set_MaterialPeligroso, O},
      {9, &Mercancia::Set_CveMaterialPeligroso, O},
      {10, &Mercancia::Set_Embalaje, O},
      {11, &Mercancia::Set_DescripEmbalaje, O},
      {12, &Mercancia::Set_SectorCOFEPRIS, O},
      {13, &Mercancia::Set_NombreIngredienteActivo, O},
      {14, &Mercancia::Set_NomQuimico, O},
      {15, &Mercancia::Set_DenominacionGenericaProd, O},
      {16, &Mercancia::Set_DenominacionDistintivaProd, O},
      {17, &Mercancia::Set_Fabricante, O},
      {18, &Mercancia::Set_FechaCaducidad, O},
      {19, &Mercancia::Set_LoteMedicamento, O},
      {20, &Mercancia::Set_FormaFarmaceutica, O},
      {21, &Mercancia::Set_CondicionesEspTransp, O},
      {22, &Mercancia::Set_RegistroSanitarioFolioAutorizacion, O},
      {23, &Mercancia::Set_PermisoImportacion, O},
      {24, &Mercancia::Set_FolioImpoVUCEM, O},
      {25, &Mercancia::Set_NumCAS, O},
      {26, &Mercancia::Set_RazonSocialEmpImp, O},
      {27, &Mercancia::Set_NumRegSanPlagCOFEPRIS, O},
      {28, &Mercancia::Set_DatosFabricante, O},
      {29, &Mercancia::Set_DatosFormulador, O},
      {30, &Mercancia::Set_DatosMaquilador, O},
      {31, &Mercancia::Set_UsoAutorizado, O},
      {32, &Mercancia::Set_PesoEnKg},
      {33, &Mercancia::Set_ValorMercancia, O},
      {34, &Mercancia::Set_Moneda, O},
      {35, &Mercancia::Set_FraccionArancelaria, O},
      {36, &Mercancia::Set_UUIDComercioExt, O},
      {37, &Mercancia::Set_TipoMateria, O},
      {38, &Mercancia::Set_DescripcionMateria, O},
  };
  writeAlways(r, *mercancias(r)->Get_Mercancia()->Add(), kFields);
}

void handleCartaPorteDocumentacionAduanera(const RecordContext& r) {
  static constexpr Field<DocumentacionAduanera> kFields[] = {
      {1, &DocumentacionAduanera::Set_TipoDocumento},
      {2, &DocumentacionAduanera::Set_NumPedimento, O},
      {3, &DocumentacionAduanera::Set_IdentDocAduanero, O},
      {4, &DocumentacionAduanera::Set_RFCImpo, O},
  };
  writeAlways(r, *lastMercancia(r)->Get_DocumentacionAduanera()->Add(), kFields);
}

void handleCartaPorteGuiaIdentificacion(const RecordContext& r) {
  static constexpr Field<GuiasIdentificacion> kFields[] = {
      {1, &GuiasIdentificacion::Set_NumeroGuiaIdentificacion},
      {2, &GuiasIdentificacion::Set_DescripGuiaIdentificacion},
      {3, &GuiasIdentificacion::Set_PesoGuiaIdentificacion},
  };
  writeAlways(r, *lastMercancia(r)->Get_GuiasIdentificacion()->Add(), kFields);
}

void handleCartaPorteCantidadTransporta(const RecordContext& r) {
  static constexpr Field<CantidadTransporta> kFields[] = {
      {1, &CantidadTransporta::Set_Cantidad},
      {2, &CantidadTransporta::Set_IDOrigen},
      {3, &CantidadTransporta::Set_IDDestino},
      {4, &CantidadTransporta::Set_CvesTransporte, O},
  };
  writeAlways(r, *lastMercancia(r)->Get_CantidadTransporta()->Add(), kFields);
}

void handleCartaPorteDetalleMercancia(const RecordContext& r) {
  static constexpr Field<DetalleMercancia> kFields[] = {
      {1, &DetalleMercancia::Set_UnidadPesoMerc}, {2, &DetalleMercancia::Set_PesoBruto},
      {3, &DetalleMercancia::Set_PesoNeto},       {4, &DetalleMercancia::Set_PesoTara},
      {5, &DetalleMercancia::Set_NumPiezas, O},
  };
  writeAlways(r, *lastMercancia(r)->Get_DetalleMercancia(), kFields);
}

void handleCartaPorteAutotransporte(const RecordContext& r) {
  static constexpr Field<Autotransporte> kFields[] = {
      {1, &Autotransporte::Set_PermSCT},
      {2, &Autotransporte::Set_NumPermisoSCT},
  };
  writeAlways(r, *mercancias(r)->Get_Autotransporte(), kFields);
}

void handleCartaPorteIdentificacionVehicular(const RecordContext& r) {
  static constexpr Field<IdentificacionVehicular> kFields[] = {
      {1, &IdentificacionVehicular::Set_ConfigVehicular},
      {2, &IdentificacionVehicular::Set_PesoBrutoVehicular},
      {3, &IdentificacionVehicular::Set_PlacaVM},
      {4, &IdentificacionVehicular::Set_AnioModeloVM},
  };
  writeAlways(r, *mercancias(r)->Get_Autotransporte()->Get_IdentificacionVehicular(), kFields);
}

void handleCartaPorteSeguros(const RecordContext& r) {
  static constexpr Field<Seguros> kFields[] = {
      {1, &Seguros::Set_AseguraRespCivil},      {2, &Seguros::Set_PolizaRespCivil},
      {3, &Seguros::Set_AseguraMedAmbiente, O}, {4, &Seguros::Set_PolizaMedAmbiente, O},
      {5, &Seguros::Set_AseguraCarga, O},       {6, &Seguros::Set_PolizaCarga, O},
      {7, &Seguros::Set_PrimaSeguro, O},
  };
  writeAlways(r, *mercancias(r)->Get_Autotransporte()->Get_Seguros(), kFields);
}

void handleCartaPorteRemolque(const RecordContext& r) {
  static constexpr Field<Remolque> kFields[] = {
      {1, &Remolque::Set_SubTipoRem},
      {2, &Remolque::Set_Placa},
  };
  writeAlways(r, *mercancias(r)->Get_Autotransporte()->Get_Remolques()->Add(), kFields);
}

void handleCartaPorteTransporteMaritimo(const RecordContext& r) {
  static constexpr Field<TransporteMaritimo> kFields[] = {
      {1, &TransporteMaritimo::Set_PermSCT, O},
      {2, &TransporteMaritimo::Set_NumPermisoSCT, O},
      {3, &TransporteMaritimo::Set_NombreAseg, O},
      {4, &TransporteMaritimo::Set_NumPolizaSeguro, O},
      {5, &TransporteMaritimo::Set_TipoEmbarcacion},
      {6, &TransporteMaritimo::Set_Matricula},
      {7, &TransporteMaritimo::Set_NumeroOMI},
      {8, &TransporteMaritimo::Set_AnioEmbarcacion, O},
      {9, &TransporteMaritimo::Set_NombreEmbarc, O},
      {10, &TransporteMaritimo::Set_NacionalidadEmbarc},
      {11, &TransporteMaritimo::Set_UnidadesDeArqBruto},
      {12, &TransporteMaritimo::Set_TipoCarga},
      {13, &TransporteMaritimo::Set_Eslora, O},
      {14, &TransporteMaritimo::Set_Manga, O},
      {15, &TransporteMaritimo::Set_Calado, O},
      {16, &TransporteMaritimo::Set_Puntal, O},
      {17, &TransporteMaritimo::Set_LineaNaviera, O},
      {18, &TransporteMaritimo::Set_NombreAgenteNaviero},
      {19, &TransporteMaritimo::Set_NumAutorizacionNaviero},
      {20, &TransporteMaritimo::Set_NumViaje, O},
      {21, &TransporteMaritimo::Set_NumConocEmbarc, O},
      {22, &TransporteMaritimo::Set_PermisoTempNavegacion, O},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteMaritimo(), kFields);
}

void handleCartaPorteContenedorMaritimo(const RecordContext& r) {
  static constexpr Field<ContenedorMaritimo> kFields[] = {
      {1, &ContenedorMaritimo::Set_TipoContenedor}, {2, &ContenedorMaritimo::Set_MatriculaContenedor, O},
      {3, &ContenedorMaritimo::Set_NumPrecinto, O}, {4, &ContenedorMaritimo::Set_IdCCPRelacionado, O},
      {5, &ContenedorMaritimo::Set_PlacaVMCCP, O},  {6, &ContenedorMaritimo::Set_FechaCertificacionCCP, O},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteMaritimo()->Get_Contenedor()->Add(), kFields);
}

void handleCartaPorteRemolqueCCP(const RecordContext& r) {
  static constexpr Field<RemolqueCCP> kFields[] = {
      {1, &RemolqueCCP::Set_SubTipoRemCCP},
      {2, &RemolqueCCP::Set_PlacaCCP},
  };
  auto contenedor = last(mercancias(r)->Get_TransporteMaritimo()->Get_Contenedor());
  writeAlways(r, *contenedor->Get_RemolquesCCP()->Add(), kFields);
}

void handleCartaPorteTransporteAereo(const RecordContext& r) {
  static constexpr Field<TransporteAereo> kFields[] = {
      {1, &TransporteAereo::Set_PermSCT},
      {2, &TransporteAereo::Set_NumPermisoSCT},
      {3, &TransporteAereo::Set_MatriculaAeronave, O},
      {4, &TransporteAereo::Set_NombreAseg, O},
      {5, &TransporteAereo::Set_NumPolizaSeguro, O},
      {6, &TransporteAereo::Set_NumeroGuia},
      {7, &TransporteAereo::Set_LugarContrato, O},
      {8, &TransporteAereo::Set_CodigoTransportista},
      {9, &TransporteAereo::Set_RFCEmbarcador, O},
      {10, &TransporteAereo::Set_NumRegIdTribEmbarc, O},
      {11, &TransporteAereo::Set_ResidenciaFiscalEmbarc, O},
      {12, &TransporteAereo::Set_NombreEmbarcador, O},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteAereo(), kFields);
}

void handleCartaPorteTransporteFerroviario(const RecordContext& r) {
  static constexpr Field<TransporteFerroviario> kFields[] = {
      {1, &TransporteFerroviario::Set_TipoDeServicio},
      {2, &TransporteFerroviario::Set_TipoDeTrafico},
      {3, &TransporteFerroviario::Set_NombreAseg, O},
      {4, &TransporteFerroviario::Set_NumPolizaSeguro, O},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteFerroviario(), kFields);
}

void handleCartaPorteDerechosDePaso(const RecordContext& r) {
  static constexpr Field<DerechosDePaso> kFields[] = {
      {1, &DerechosDePaso::Set_TipoDerechoDePaso},
      {2, &DerechosDePaso::Set_KilometrajePagado},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteFerroviario()->Get_DerechosDePaso()->Add(), kFields);
}

void handleCartaPorteCarro(const RecordContext& r) {
  static constexpr Field<Carro> kFields[] = {
      {1, &Carro::Set_TipoCarro},
      {2, &Carro::Set_MatriculaCarro},
      {3, &Carro::Set_GuiaCarro},
      {4, &Carro::Set_ToneladasNetasCarro},
  };
  writeAlways(r, *mercancias(r)->Get_TransporteFerroviario()->Get_Carro()->Add(), kFields);
}

void handleCartaPorteContenedorCarro(const RecordContext& r) {
  static constexpr Field<ContenedorCarro> kFields[] = {
      {1, &ContenedorCarro::Set_TipoContenedor},
      {2, &ContenedorCarro::Set_PesoContenedorVacio},
      {3, &ContenedorCarro::Set_PesoNetoMercancia},
  };
  writeAlways(r, *last(mercancias(r)->Get_TransporteFerroviario()->Get_Carro())->Add(), kFields);
}

void handleCartaPorteFigura(const RecordContext& r) {
  static constexpr Field<TiposFigura> kFields[] = {
      {1, &TiposFigura::Set_TipoFigura},
      {2, &TiposFigura::Set_RFCFigura, O},
      {3, &TiposFigura::Set_NumLicencia, O},
      {4, &TiposFigura::Set_NombreFigura},
      {5, &TiposFigura::Set_NumRegIdTribFigura, O},
      {6, &TiposFigura::Set_ResidenciaFiscalFigura, O},
  };
  writeAlways(r, *cartaPorte(r)->Get_FiguraTransporte()->Add(), kFields);
}

void handleCartaPorteParteTransporte(const RecordContext& r) {
  static constexpr Field<PartesTransporte> kFields[] = {{1, &PartesTransporte::Set_ParteTransporte}};
  writeAlways(r, *lastFigura(r)->Get_PartesTransporte()->Add(), kFields);
}

void handleCartaPorteFiguraDomicilio(const RecordContext& r) {
  writeAlways<Domicilio>(r, *lastFigura(r)->Get_Domicilio(), kDomicilioFields);
}

}  // namespace fe::generator
