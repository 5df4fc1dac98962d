// The five Ecodex services as a table: document/literal, WSDL encoding "utf-8", every
// name in the Ecodex CFDI namespace. Field orders are serialisation orders; note the
// `TransaccionId` spelling of the last three records and `SaldoNuevo` as int32.
#include "stamping/contract_tables.h"

namespace fe::stamping::tables {
namespace {

using R = Role;

ProviderTable makeEcodex() {
  ProviderTable t;
  t.provider = "Ecodex";
  t.ns = NamespaceId::Ecodex;
  t.style = BindingStyle::DocumentLiteral;
  t.actionHost = kEcodexHost;
  t.partName = "parameters";

  t.records = {
      // Shared by several services (identical wherever they appear).
      {"ComprobanteXML", R::Data, {{"DatosXML", "text"}}},
      {"AdvertenciaValidacion",
       R::Data,
       {{"Nodo", "text"}, {"Descripcion", "text"}, {"Antecedente", "text"}, {"Sugerencia", "text"}}},
      {"ComprobanteEstatus",
       R::Data,
       {{"UUID", "text"}, {"Codigo", "text"}, {"Descripcion", "text"}, {"UltimaActualizacion", "dateTime"}}},
      {"InformacionQR", R::Data, {{"Imagen", "bytes"}}},

      // Faults.
      {"FallaServicio", R::Fault, {{"RFC", "text"}, {"Numero", "int32"}, {"Descripcion", "text"}, {"Evento", "text"}}},
      {"FallaSesion", R::Fault, {{"RFC", "text"}, {"Estatus", "int32"}, {"Descripcion", "text"}}},
      {"FallaValidacion",
       R::Fault,
       {{"RFC", "text"},
        {"Numero", "int32"},
        {"Descripcion", "text"},
        {"Nodo", "text"},
        {"Antecedente", "text"},
        {"Sugerencia", "text"},
        {"Evento", "text"}}},

      // Timbrado.
      {"SolicitudTimbraXML",
       R::Message,
       {{"ComprobanteXML", "ComprobanteXML"}, {"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
      {"RespuestaTimbraXML",
       R::Message,
       {{"Advertencias", "AdvertenciasValidacion"}, {"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
      {"SolicitudCancelaTimbrado",
       R::Message,
       {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
      {"RespuestaCancelaTimbrado", R::Message, {{"Cancelada", "boolean"}, {"TransaccionID", "int64"}}},
      {"SolicitudEstatusTimbrado",
       R::Message,
       {{"RFC", "text"},
        {"Token", "text"},
        {"TransaccionID", "int64"},
        {"TransaccionOriginal", "int64"},
        {"UUID", "text"}}},
      {"RespuestaEstatusTimbrado", R::Message, {{"Estatus", "ComprobanteEstatus"}, {"TransaccionID", "int64"}}},
      {"SolicitudObtenerTimbrado",
       R::Message,
       {{"RFC", "text"},
        {"Token", "text"},
        {"TransaccionID", "int64"},
        {"TransaccionOriginal", "int64"},
        {"UUID", "text"}}},
      {"RespuestaObtenerTimbrado", R::Message, {{"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
      {"SolicitudObtenerQRTimbrado",
       R::Message,
       {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
      {"RespuestaObtenerQRTimbrado", R::Message, {{"QR", "InformacionQR"}, {"TransaccionID", "int64"}}},

      // Comprobantes.
      {"SolicitudSellaTimbraXML",
       R::Message,
       {{"ComprobanteXML", "ComprobanteXML"}, {"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
      {"RespuestaSellaTimbraXML",
       R::Message,
       {{"Advertencias", "AdvertenciasValidacion"}, {"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},

      // Seguridad.
      {"SolicitudObtenerToken", R::Message, {{"RFC", "text"}, {"TransaccionID", "int64"}}},
      {"RespuestaObtenerToken", R::Message, {{"Token", "text"}, {"TransaccionID", "int64"}}},

      // Repositorio.
      {"SolicitudEstatusComprobante",
       R::Message,
       {{"RFC", "text"},
        {"Token", "text"},
        {"TransaccionID", "int64"},
        {"TransaccionOriginal", "int64"},
        {"UUID", "text"}}},
      {"RespuestaEstatusComprobante", R::Message, {{"Estatus", "ComprobanteEstatus"}, {"TransaccionID", "int64"}}},
      {"SolicitudObtenerComprobante",
       R::Message,
       {{"RFC", "text"},
        {"Token", "text"},
        {"TransaccionID", "int64"},
        {"TransaccionOriginal", "int64"},
        {"UUID", "text"}}},
      {"RespuestaObtenerComprobante", R::Message, {{"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
      {"SolicitudCancelaComprobante",
       R::Message,
       {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
      {"RespuestaCancelaComprobante", R::Message, {{"Cancelada", "boolean"}, {"TransaccionID", "int64"}}},
      {"SolicitudObtenerQR",
       R::Message,
       {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
      {"RespuestaObtenerQR", R::Message, {{"QR", "InformacionQR"}, {"TransaccionID", "int64"}}},

      // Clientes.
      {"SolicitudAvisosNuevos", R::Message, {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
      {"RespuestaAvisosNuevos", R::Message, {{"Avisos", "Avisos"}, {"TransaccionID", "int64"}}},
      {"Aviso", R::Data, {{"Vigencia", "dateTime"}, {"Mensaje", "text"}}},
      {"SolicitudEstatusCuenta", R::Message, {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
      {"RespuestaEstatusCuenta", R::Message, {{"Estatus", "CuentaEstatus"}, {"TransaccionID", "int64"}}},
      {"CuentaEstatus",
       R::Data,
       {{"RFC", "text"},
        {"Codigo", "text"},
        {"Descripcion", "text"},
        {"FechaInicio", "dateTime"},
        {"FechaFin", "dateTime"},
        {"TimbresAsignados", "int32"},
        {"TimbresDisponibles", "int32"},
        {"Certificados", "ArrayOfstring"}}},
      {"SolicitudRegistroCliente",
       R::Message,
       {{"Emisor", "AltaEmisor"}, {"RfcIntegrador", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
      {"AltaEmisor", R::Data, {{"RFC", "text"}, {"RazonSocial", "text"}, {"CorreoElectronico", "text"}}},
      {"RespuestaRegistro", R::Message, {{"Respuesta", "ResultadoRegistroEmisor"}, {"TransaccionId", "int64"}}},
      {"ResultadoRegistroEmisor", R::Data, {{"RFC", "text"}, {"Estatus", "text"}, {"ClaveCertificado", "text"}}},
      {"SolicitudAsignacionTimbres",
       R::Message,
       {{"RFC", "text"}, {"TimbresAsignar", "int32"}, {"Token", "text"}, {"TransaccionId", "int64"}}},
      {"RespuestaAsignacionTimbres",
       R::Message,
       {{"SaldoAnterior", "int64"}, {"SaldoNuevo", "int32"}, {"Token", "text"}, {"TransaccionId", "int64"}}},
  };

  t.lists = {
      {"AdvertenciasValidacion", NamespaceId::Ecodex, "AdvertenciaValidacion", "AdvertenciaValidacion",
       NamespaceId::Ecodex, false},
      {"Avisos", NamespaceId::Ecodex, "Aviso", "Aviso", NamespaceId::Ecodex, false},
      {"ArrayOfstring", NamespaceId::NetArrays, "text", "string", NamespaceId::NetArrays, false},
  };

  t.elementClasses = {
      {"ComprobanteXML2", "ComprobanteXML"},
      {"AdvertenciaValidacion2", "AdvertenciaValidacion"},
      {"ComprobanteEstatus2", "ComprobanteEstatus"},
      {"InformacionQR2", "InformacionQR"},
      {"Aviso2", "Aviso"},
      {"CuentaEstatus2", "CuentaEstatus"},
      {"AltaEmisor2", "AltaEmisor"},
      {"ResultadoRegistroEmisor2", "ResultadoRegistroEmisor"},
      {"FallaServicio2", "FallaServicio"},
      {"FallaSesion2", "FallaSesion"},
      {"FallaValidacion2", "FallaValidacion"},
  };

  const std::vector<std::string_view> allFaults = {"FallaServicio", "FallaSesion", "FallaValidacion"};
  t.interfaces = {
      {"Timbrado",
       "utf-8",
       "/2011/CFDI/Timbrado/%operationName%",
       {
           {"TimbraXML", "SolicitudTimbraXML", "RespuestaTimbraXML"},
           {"CancelaTimbrado", "SolicitudCancelaTimbrado", "RespuestaCancelaTimbrado"},
           {"EstatusTimbrado", "SolicitudEstatusTimbrado", "RespuestaEstatusTimbrado"},
           {"ObtenerTimbrado", "SolicitudObtenerTimbrado", "RespuestaObtenerTimbrado"},
           {"ObtenerQRTimbrado", "SolicitudObtenerQRTimbrado", "RespuestaObtenerQRTimbrado"},
       },
       allFaults},
      {"Comprobantes",
       "utf-8",
       "",
       {
           {"SellaTimbraXML", "SolicitudSellaTimbraXML", "RespuestaSellaTimbraXML",
            "/2011/CFDI/ServicioFacturas/SellaTimbraXML"},
       },
       allFaults},
      {"Seguridad",
       "utf-8",
       "",
       {
           {"ObtenerToken", "SolicitudObtenerToken", "RespuestaObtenerToken", "/2011/CFDI/Seguridad/ObtenerToken"},
       },
       {"FallaServicio", "FallaSesion"}},
      {"Repositorio",
       "utf-8",
       "",
       {
           {"EstatusComprobante", "SolicitudEstatusComprobante", "RespuestaEstatusComprobante",
            "/2011/CFDI/ServicioRepositorio/EstatusComprobante"},
           {"ObtenerComprobante", "SolicitudObtenerComprobante", "RespuestaObtenerComprobante",
            "/2011/CFDI/Repositorio/ObtenerComprobante"},
           {"CancelaComprobante", "SolicitudCancelaComprobante", "RespuestaCancelaComprobante",
            "/2011/CFDI/ServicioRepositorio/CancelaComprobante"},
           {"ObtenerQR", "SolicitudObtenerQR", "RespuestaObtenerQR", "/2011/CFDI/Repositorio/ObtenerQR"},
       },
       allFaults},
      {"Clientes",
       "utf-8",
       "",
       {
           {"AvisosNuevos", "SolicitudAvisosNuevos", "RespuestaAvisosNuevos",
            "/2011/CFDI/ServicioClientes/AvisosNuevos"},
           {"EstatusCuenta", "SolicitudEstatusCuenta", "RespuestaEstatusCuenta",
            "/2011/CFDI/ServicioClientes/EstatusCuenta"},
           {"Registrar", "SolicitudRegistroCliente", "RespuestaRegistro", "Registrar"},
           {"AsignacionTimbres", "SolicitudAsignacionTimbres", "RespuestaAsignacionTimbres", "AsignacionTimbres"},
       },
       allFaults},
  };
  return t;
}

}  // namespace

const ProviderTable& ecodexTable() {
  static const ProviderTable table = makeEcodex();
  return table;
}

}  // namespace fe::stamping::tables
