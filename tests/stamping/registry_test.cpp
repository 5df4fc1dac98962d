// The registry against the providers' contracts, transcribed independently of stamping/contracts_*.cpp.
#include "stamping/stamping.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fe::stamping {
namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAll(); }
};

const std::string E = "http://Ecodex.WS.Model/2011/CFDI/";

struct OperationRow {
  const char* service;
  const char* operation;
  const char* request;
  const char* response;
  std::string soapAction;
};

const std::vector<OperationRow> kOperations = {
    {"Timbrado", "TimbraXML", "SolicitudTimbraXML", "RespuestaTimbraXML", E + "Timbrado/TimbraXML"},
    {"Timbrado", "CancelaTimbrado", "SolicitudCancelaTimbrado", "RespuestaCancelaTimbrado",
     E + "Timbrado/CancelaTimbrado"},
    {"Timbrado", "EstatusTimbrado", "SolicitudEstatusTimbrado", "RespuestaEstatusTimbrado",
     E + "Timbrado/EstatusTimbrado"},
    {"Timbrado", "ObtenerTimbrado", "SolicitudObtenerTimbrado", "RespuestaObtenerTimbrado",
     E + "Timbrado/ObtenerTimbrado"},
    {"Timbrado", "ObtenerQRTimbrado", "SolicitudObtenerQRTimbrado", "RespuestaObtenerQRTimbrado",
     E + "Timbrado/ObtenerQRTimbrado"},
    {"Comprobantes", "SellaTimbraXML", "SolicitudSellaTimbraXML", "RespuestaSellaTimbraXML",
     E + "ServicioFacturas/SellaTimbraXML"},
    {"Seguridad", "ObtenerToken", "SolicitudObtenerToken", "RespuestaObtenerToken", E + "Seguridad/ObtenerToken"},
    {"Repositorio", "EstatusComprobante", "SolicitudEstatusComprobante", "RespuestaEstatusComprobante",
     E + "ServicioRepositorio/EstatusComprobante"},
    {"Repositorio", "ObtenerComprobante", "SolicitudObtenerComprobante", "RespuestaObtenerComprobante",
     E + "Repositorio/ObtenerComprobante"},
    {"Repositorio", "CancelaComprobante", "SolicitudCancelaComprobante", "RespuestaCancelaComprobante",
     E + "ServicioRepositorio/CancelaComprobante"},
    {"Repositorio", "ObtenerQR", "SolicitudObtenerQR", "RespuestaObtenerQR", E + "Repositorio/ObtenerQR"},
    {"Clientes", "AvisosNuevos", "SolicitudAvisosNuevos", "RespuestaAvisosNuevos", E + "ServicioClientes/AvisosNuevos"},
    {"Clientes", "EstatusCuenta", "SolicitudEstatusCuenta", "RespuestaEstatusCuenta",
     E + "ServicioClientes/EstatusCuenta"},
    {"Clientes", "Registrar", "SolicitudRegistroCliente", "RespuestaRegistro", "Registrar"},
    {"Clientes", "AsignacionTimbres", "SolicitudAsignacionTimbres", "RespuestaAsignacionTimbres", "AsignacionTimbres"},
    // SIFEI: the request is the operation's parameter list, the response its result type.
    {"SIFEI", "getCFDISendPDF", "getCFDISendPDF", "bytes", ""},
    {"SIFEI", "getCFDISign", "getCFDISign", "bytes", ""},
    {"SIFEI", "getCFDIProcesa", "getCFDIProcesa", "Array_Of_string", ""},
    {"SIFEI", "cancelaCFDISignature", "cancelaCFDISignature", "text", ""},
    {"SIFEI", "getXML", "getXML", "text", ""},
    {"SIFEI", "getCFDI", "getCFDI", "bytes", ""},
    {"SIFEI", "getTimbreCFDI", "getTimbreCFDI", "bytes", ""},
    {"SIFEI", "CambiaPassword", "CambiaPassword", "boolean", ""},
    {"SIFEI", "cancelaCFDI", "cancelaCFDI", "text", ""},
    {"SIFEI", "cancelaCFDISectorPrimario", "cancelaCFDISectorPrimario", "text", ""},
    {"SIFEI", "getXMLProceso", "getXMLProceso", "Array_Of_string", ""},
    {"SIFEI", "getCFDIAndURL", "getCFDIAndURL", "Array_Of_string", ""},
};

TEST_F(Registry, EveryOperationHasItsRequestResponseAndAction) {
  size_t total = 0;
  for (const auto* service : interfaces()) total += service->operations.size();
  EXPECT_EQ(total, kOperations.size());
  for (const auto& row : kOperations) {
    SCOPED_TRACE(std::string(row.service) + "." + row.operation);
    const OperationInfo* op = findOperation(row.service, row.operation);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->request->name, row.request);
    EXPECT_EQ(op->response->name, row.response);
    EXPECT_EQ(op->soapAction, row.soapAction);
    EXPECT_EQ(op->service->name, row.service);
  }
}

TEST_F(Registry, OperationsKeepTheirOrderWithinTheirInterface) {
  std::vector<std::string> actual;
  for (const auto* service : interfaces()) {
    for (const auto& op : service->operations) actual.push_back(service->name + "." + op.name);
  }
  std::vector<std::string> expected;
  for (const auto& row : kOperations) expected.push_back(std::string(row.service) + "." + row.operation);
  EXPECT_EQ(actual, expected);
}

TEST_F(Registry, InterfacesCarryNamespaceEncodingStyleAndDefaultAction) {
  struct Row {
    const char* name;
    std::string ns;
    const char* encoding;
    BindingStyle style;
    std::string defaultAction;
    bool perOperation;
    const char* partName;
  };
  const std::string ecodex(kEcodexNamespace);
  const std::vector<Row> rows = {
      {"Timbrado", ecodex, "utf-8", BindingStyle::DocumentLiteral, E + "Timbrado/%operationName%", false, "parameters"},
      {"Comprobantes", ecodex, "utf-8", BindingStyle::DocumentLiteral, "", true, "parameters"},
      {"Seguridad", ecodex, "utf-8", BindingStyle::DocumentLiteral, "", true, "parameters"},
      {"Repositorio", ecodex, "utf-8", BindingStyle::DocumentLiteral, "", true, "parameters"},
      {"Clientes", ecodex, "utf-8", BindingStyle::DocumentLiteral, "", true, "parameters"},
      {"SIFEI", "http://MApeados/", "UTF-8", BindingStyle::RpcEncoded, "", false, ""},
  };
  ASSERT_EQ(interfaces().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const InterfaceInfo& s = *interfaces()[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.name, rows[i].name);
    EXPECT_EQ(namespaceUri(s.ns), rows[i].ns);
    EXPECT_EQ(s.wsdlEncoding, rows[i].encoding);
    EXPECT_EQ(s.style, rows[i].style);
    EXPECT_EQ(s.defaultSoapAction, rows[i].defaultAction);
    EXPECT_EQ(s.actionsPerOperation, rows[i].perOperation);
    for (const auto& op : s.operations) EXPECT_EQ(op.partName, rows[i].partName) << op.name;
  }
}

TEST_F(Registry, FaultsPerService) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Timbrado", {"FallaServicio", "FallaSesion", "FallaValidacion"}},
      {"Comprobantes", {"FallaServicio", "FallaSesion", "FallaValidacion"}},
      {"Seguridad", {"FallaServicio", "FallaSesion"}},
      {"Repositorio", {"FallaServicio", "FallaSesion", "FallaValidacion"}},
      {"Clientes", {"FallaServicio", "FallaSesion", "FallaValidacion"}},
      {"SIFEI", {"SifeiException"}},
  };
  for (const auto* s : interfaces()) {
    std::vector<std::string> names;
    for (const auto* f : s->faults) {
      names.push_back(f->name);
      EXPECT_TRUE(f->fault);
    }
    EXPECT_EQ(names, expected.at(s->name)) << s->name;
  }
}

// Field name, type and (when it differs) XML name, in serialisation order.
using Fields = std::vector<std::vector<std::string>>;

const std::map<std::string, Fields> kRecords = {
    {"ComprobanteXML", {{"DatosXML", "text"}}},
    {"AdvertenciaValidacion",
     {{"Nodo", "text"}, {"Descripcion", "text"}, {"Antecedente", "text"}, {"Sugerencia", "text"}}},
    {"ComprobanteEstatus",
     {{"UUID", "text"}, {"Codigo", "text"}, {"Descripcion", "text"}, {"UltimaActualizacion", "dateTime"}}},
    {"InformacionQR", {{"Imagen", "bytes"}}},
    {"FallaServicio", {{"RFC", "text"}, {"Numero", "int32"}, {"Descripcion", "text"}, {"Evento", "text"}}},
    {"FallaSesion", {{"RFC", "text"}, {"Estatus", "int32"}, {"Descripcion", "text"}}},
    {"FallaValidacion",
     {{"RFC", "text"},
      {"Numero", "int32"},
      {"Descripcion", "text"},
      {"Nodo", "text"},
      {"Antecedente", "text"},
      {"Sugerencia", "text"},
      {"Evento", "text"}}},
    {"SifeiException", {{"codigo", "text"}, {"error", "text"}, {"message_", "text", "message"}, {"xml", "bytes"}}},
    {"SolicitudTimbraXML",
     {{"ComprobanteXML", "ComprobanteXML"}, {"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
    {"RespuestaTimbraXML",
     {{"Advertencias", "AdvertenciasValidacion"}, {"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
    {"SolicitudCancelaTimbrado", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
    {"RespuestaCancelaTimbrado", {{"Cancelada", "boolean"}, {"TransaccionID", "int64"}}},
    {"SolicitudEstatusTimbrado",
     {{"RFC", "text"},
      {"Token", "text"},
      {"TransaccionID", "int64"},
      {"TransaccionOriginal", "int64"},
      {"UUID", "text"}}},
    {"RespuestaEstatusTimbrado", {{"Estatus", "ComprobanteEstatus"}, {"TransaccionID", "int64"}}},
    {"SolicitudObtenerTimbrado",
     {{"RFC", "text"},
      {"Token", "text"},
      {"TransaccionID", "int64"},
      {"TransaccionOriginal", "int64"},
      {"UUID", "text"}}},
    {"RespuestaObtenerTimbrado", {{"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
    {"SolicitudObtenerQRTimbrado", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
    {"RespuestaObtenerQRTimbrado", {{"QR", "InformacionQR"}, {"TransaccionID", "int64"}}},
    {"SolicitudSellaTimbraXML",
     {{"ComprobanteXML", "ComprobanteXML"}, {"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
    {"RespuestaSellaTimbraXML",
     {{"Advertencias", "AdvertenciasValidacion"}, {"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
    {"SolicitudObtenerToken", {{"RFC", "text"}, {"TransaccionID", "int64"}}},
    {"RespuestaObtenerToken", {{"Token", "text"}, {"TransaccionID", "int64"}}},
    {"SolicitudEstatusComprobante",
     {{"RFC", "text"},
      {"Token", "text"},
      {"TransaccionID", "int64"},
      {"TransaccionOriginal", "int64"},
      {"UUID", "text"}}},
    {"RespuestaEstatusComprobante", {{"Estatus", "ComprobanteEstatus"}, {"TransaccionID", "int64"}}},
    {"SolicitudObtenerComprobante",
     {{"RFC", "text"},
      {"Token", "text"},
      {"TransaccionID", "int64"},
      {"TransaccionOriginal", "int64"},
      {"UUID", "text"}}},
    {"RespuestaObtenerComprobante", {{"ComprobanteXML", "ComprobanteXML"}, {"TransaccionID", "int64"}}},
    {"SolicitudCancelaComprobante", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
    {"RespuestaCancelaComprobante", {{"Cancelada", "boolean"}, {"TransaccionID", "int64"}}},
    {"SolicitudObtenerQR", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}, {"UUID", "text"}}},
    {"RespuestaObtenerQR", {{"QR", "InformacionQR"}, {"TransaccionID", "int64"}}},
    {"SolicitudAvisosNuevos", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
    {"RespuestaAvisosNuevos", {{"Avisos", "Avisos"}, {"TransaccionID", "int64"}}},
    {"Aviso", {{"Vigencia", "dateTime"}, {"Mensaje", "text"}}},
    {"SolicitudEstatusCuenta", {{"RFC", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
    {"RespuestaEstatusCuenta", {{"Estatus", "CuentaEstatus"}, {"TransaccionID", "int64"}}},
    {"CuentaEstatus",
     {{"RFC", "text"},
      {"Codigo", "text"},
      {"Descripcion", "text"},
      {"FechaInicio", "dateTime"},
      {"FechaFin", "dateTime"},
      {"TimbresAsignados", "int32"},
      {"TimbresDisponibles", "int32"},
      {"Certificados", "ArrayOfstring"}}},
    {"SolicitudRegistroCliente",
     {{"Emisor", "AltaEmisor"}, {"RfcIntegrador", "text"}, {"Token", "text"}, {"TransaccionID", "int64"}}},
    {"AltaEmisor", {{"RFC", "text"}, {"RazonSocial", "text"}, {"CorreoElectronico", "text"}}},
    {"RespuestaRegistro", {{"Respuesta", "ResultadoRegistroEmisor"}, {"TransaccionId", "int64"}}},
    {"ResultadoRegistroEmisor", {{"RFC", "text"}, {"Estatus", "text"}, {"ClaveCertificado", "text"}}},
    {"SolicitudAsignacionTimbres",
     {{"RFC", "text"}, {"TimbresAsignar", "int32"}, {"Token", "text"}, {"TransaccionId", "int64"}}},
    {"RespuestaAsignacionTimbres",
     {{"SaldoAnterior", "int64"}, {"SaldoNuevo", "int32"}, {"Token", "text"}, {"TransaccionId", "int64"}}},
};

std::string typeLabel(const TypeInfo& t) { return t.isScalar() ? typeKindName(t.kind) : t.name; }

Fields fieldsOf(const TypeInfo& t) {
  Fields out;
  for (const auto& f : t.fields) {
    std::vector<std::string> row = {f.name, typeLabel(*f.type)};
    if (f.xmlName != f.name) row.push_back(f.xmlName);
    out.push_back(row);
  }
  return out;
}

TEST_F(Registry, EveryRecordHasItsFieldsInOrder) {
  size_t records = 0;
  for (const TypeInfo* t : types()) {
    if (t->isRecord() && !t->isElementClass()) ++records;
  }
  EXPECT_EQ(records, kRecords.size());
  for (const auto& [name, fields] : kRecords) {
    const TypeInfo* t = findType(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->isRecord()) << name;
    EXPECT_EQ(t->xmlName, name);
    EXPECT_EQ(fieldsOf(*t), fields) << name;
    EXPECT_EQ(namespaceUri(t->ns), name == "SifeiException" ? "http://MApeados/" : std::string(kEcodexNamespace));
  }
}

TEST_F(Registry, RequestAndResponseRecordsSerialiseAsTheLiteralBody) {
  for (const auto* s : interfaces()) {
    for (const auto& op : s->operations) {
      EXPECT_EQ(op.request->literalBody, s->style == BindingStyle::DocumentLiteral) << op.name;
      EXPECT_EQ(op.response->literalBody, s->style == BindingStyle::DocumentLiteral) << op.name;
    }
  }
  for (const char* name :
       {"ComprobanteXML", "Aviso", "CuentaEstatus", "AltaEmisor", "FallaServicio", "SifeiException"}) {
    EXPECT_FALSE(findType(name)->literalBody) << name;
  }
}

TEST_F(Registry, TransactionFieldSpellings) {
  for (const auto& [name, fields] : kRecords) {
    const TypeInfo* t = findType(name);
    const bool lowerD =
        name == "RespuestaRegistro" || name == "SolicitudAsignacionTimbres" || name == "RespuestaAsignacionTimbres";
    if (lowerD) {
      EXPECT_NE(t->field("TransaccionId"), nullptr) << name;
      EXPECT_EQ(t->field("TransaccionID"), nullptr) << name;
    } else {
      EXPECT_EQ(t->field("TransaccionId"), nullptr) << name;
    }
  }
  EXPECT_EQ(findType("RespuestaAsignacionTimbres")->field("SaldoNuevo")->type->kind, TypeKind::Int32);
  EXPECT_EQ(findType("RespuestaAsignacionTimbres")->field("SaldoAnterior")->type->kind, TypeKind::Int64);
}

TEST_F(Registry, ElementClassesUseTheirBaseXmlName) {
  const std::vector<std::string> expected = {
      "ComprobanteXML", "AdvertenciaValidacion", "ComprobanteEstatus", "InformacionQR",
      "Aviso",          "CuentaEstatus",         "AltaEmisor",         "ResultadoRegistroEmisor",
      "FallaServicio",  "FallaSesion",           "FallaValidacion",    "SifeiException"};
  std::vector<std::string> found;
  for (const TypeInfo* t : types()) {
    if (t->isElementClass()) found.push_back(t->base->name);
  }
  EXPECT_EQ(found, expected);
  for (const auto& base : expected) {
    const TypeInfo* e = findType(base + "2");
    ASSERT_NE(e, nullptr) << base;
    EXPECT_EQ(e->xmlName, base);
    EXPECT_EQ(e->base, findType(base));
    EXPECT_EQ(e->ns, e->base->ns);
    EXPECT_EQ(fieldsOf(*e), fieldsOf(*e->base)) << "element classes add no fields";
    EXPECT_EQ(e->fault, e->base->fault);
  }
}

TEST_F(Registry, ListTypes) {
  struct Row {
    const char* name;
    std::string ns;
    const char* item;
    const char* itemXmlName;
    std::string itemNs;
    bool inlineItems;
  };
  const std::string ecodex(kEcodexNamespace), arrays(kNetArraysNamespace), xsd(kXmlSchemaNamespace);
  const std::vector<Row> rows = {
      {"AdvertenciasValidacion", ecodex, "AdvertenciaValidacion", "AdvertenciaValidacion", ecodex, false},
      {"Avisos", ecodex, "Aviso", "Aviso", ecodex, false},
      {"ArrayOfstring", arrays, "text", "string", arrays, false},
      {"Array_Of_string", xsd, "text", "", "", true},
  };
  size_t lists = 0;
  for (const TypeInfo* t : types()) lists += t->isList();
  EXPECT_EQ(lists, rows.size());
  EXPECT_EQ(arrays, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
  for (const auto& row : rows) {
    const TypeInfo* t = findType(row.name);
    ASSERT_NE(t, nullptr) << row.name;
    EXPECT_TRUE(t->isList());
    EXPECT_EQ(t->xmlName, row.name);
    EXPECT_EQ(namespaceUri(t->ns), row.ns) << row.name;
    EXPECT_EQ(typeLabel(*t->itemType), row.item) << row.name;
    EXPECT_EQ(t->itemXmlName, row.itemXmlName) << row.name;
    EXPECT_EQ(namespaceUri(t->itemNs), row.itemNs) << row.name;
    EXPECT_EQ(t->inlineItems, row.inlineItems) << row.name;
  }
}

TEST_F(Registry, SharedRecordsListTheServicesOfPart61) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"ComprobanteXML", {"Timbrado", "Comprobantes", "Repositorio"}},
      {"AdvertenciaValidacion", {"Timbrado", "Comprobantes"}},
      {"ComprobanteEstatus", {"Timbrado", "Repositorio"}},
      {"InformacionQR", {"Timbrado", "Repositorio"}},
      {"FallaServicio", {"Timbrado", "Comprobantes", "Seguridad", "Repositorio", "Clientes"}},
      {"FallaSesion", {"Timbrado", "Comprobantes", "Seguridad", "Repositorio", "Clientes"}},
      {"FallaValidacion", {"Timbrado", "Comprobantes", "Repositorio", "Clientes"}},
      {"SifeiException", {"SIFEI"}},
  };
  for (const auto& [name, services] : expected) EXPECT_EQ(findType(name)->services, services) << name;
}

TEST_F(Registry, SifeiParameters) {
  const Fields cfdi = {
      {"Usuario", "text"}, {"Password", "text"}, {"archivoXMLZip", "bytes"}, {"Serie", "text"}, {"IdEquipo", "text"}};
  const std::map<std::string, Fields> expected = {
      {"getCFDISendPDF", cfdi},
      {"getCFDISign", cfdi},
      {"getCFDIProcesa", cfdi},
      {"cancelaCFDISignature", {{"usuarioSIFEI", "text"}, {"passUser", "text"}, {"archivoZIP", "bytes"}}},
      {"getXML", {{"rfc", "text"}, {"pass", "text"}, {"hash", "text"}}},
      {"getCFDI", cfdi},
      {"getTimbreCFDI", cfdi},
      {"CambiaPassword", {{"Usuario", "text"}, {"Password", "text"}, {"NewPassword", "text"}}},
      {"cancelaCFDI",
       {{"usuarioSIFEI", "text"},
        {"passUser", "text"},
        {"rfc", "text"},
        {"pfx", "bytes"},
        {"passPFX", "text"},
        {"UUIDS", "Array_Of_string"}}},
      {"cancelaCFDISectorPrimario",
       {{"usuarioSIFEI", "text"}, {"passUser", "text"}, {"rfc", "text"}, {"UUIDS", "Array_Of_string"}}},
      {"getXMLProceso", {{"rfc", "text"}, {"pass", "text"}, {"idseguimiento", "int64"}}},
      {"getCFDIAndURL", cfdi},
  };
  const InterfaceInfo* sifei = findInterface("SIFEI");
  ASSERT_NE(sifei, nullptr);
  ASSERT_EQ(sifei->operations.size(), expected.size());
  for (const auto& op : sifei->operations) {
    EXPECT_EQ(fieldsOf(*op.request), expected.at(op.name)) << op.name;
    EXPECT_EQ(op.responseElement, op.name + "Response");
    EXPECT_EQ(op.resultName, "return");
    // The parameter lists are not registered types.
    EXPECT_EQ(findType(op.name), nullptr) << op.name;
  }
}

TEST_F(Registry, RegistrationLogFollowsStateAndLifecycle) {
  std::vector<std::string> sifei;
  std::set<std::string> timbrado;
  for (const auto& r : registrations()) {
    const std::string line =
        std::string(registrationKindName(r.kind)) + " " + r.subject + " " + r.ns + " " + r.xmlName + " " + r.value;
    if (r.service == "SIFEI") sifei.push_back(line);
    if (r.service == "Timbrado") timbrado.insert(line);
  }
  EXPECT_EQ(sifei, (std::vector<std::string>{
                       "interfaz SIFEI http://MApeados/  UTF-8",
                       "acción SOAP por omisión SIFEI   ",
                       "registro de fallo SifeiException http://MApeados/ SifeiException ",
                       "clase de elemento SifeiException2 http://MApeados/ SifeiException SifeiException",
                       "tipo de lista Array_Of_string http://www.w3.org/2001/XMLSchema Array_Of_string text",
                       "nombre externo de campo SifeiException.message_   message",
                       "opción de serialización Array_Of_string   inline",
                   }));
  for (const char* line :
       {"interfaz Timbrado http://Ecodex.WS.Model/2011/CFDI  utf-8",
        "acción SOAP por omisión Timbrado   http://Ecodex.WS.Model/2011/CFDI/Timbrado/%operationName%",
        "opción de invocación Timbrado   document", "opción de invocación Timbrado   literal",
        "nombre externo de parte TimbraXML   parameters", "opción de serialización SolicitudTimbraXML   literal body",
        "clase de elemento ComprobanteEstatus2 http://Ecodex.WS.Model/2011/CFDI ComprobanteEstatus ComprobanteEstatus",
        "tipo de lista AdvertenciasValidacion http://Ecodex.WS.Model/2011/CFDI AdvertenciasValidacion "
        "AdvertenciaValidacion"}) {
    EXPECT_TRUE(timbrado.count(line)) << line;
  }
  bool clientesActions = false;
  for (const auto& r : registrations()) {
    if (r.service == "Clientes" && r.kind == RegistrationKind::SoapActions) {
      clientesActions = true;
      EXPECT_EQ(r.value, E + "ServicioClientes/AvisosNuevos|" + E +
                             "ServicioClientes/EstatusCuenta|Registrar|AsignacionTimbres");
    }
  }
  EXPECT_TRUE(clientesActions);
}

TEST_F(Registry, RegisterAllIsIdempotent) {
  const auto before = registrations().size();
  const auto* timbraXml = findOperation("Timbrado", "TimbraXML");
  RegisterAll();
  RegisterAll();
  EXPECT_TRUE(isRegistered());
  EXPECT_EQ(registrations().size(), before);
  EXPECT_EQ(findOperation("Timbrado", "TimbraXML"), timbraXml);
  EXPECT_EQ(interfaces().size(), 6u);
}

TEST_F(Registry, UnknownNamesAreClearErrors) {
  EXPECT_EQ(findOperation("Timbrado", "Nada"), nullptr);
  EXPECT_EQ(findType("Nada"), nullptr);
  EXPECT_EQ(fe::test::errorMessage(kind::EStampingContractError, [] { operation("Timbrado", "Nada"); }),
            "el servicio Timbrado no tiene la operación \"Nada\"");
  EXPECT_THROW(operation("Facturas", "TimbraXML"), Error);
}

TEST(SifeiHost, IsASettingWithThePublishedDefault) {
  EXPECT_EQ(kDefaultSifeiHost, "MApeados");
  EXPECT_EQ(sifeiNamespace(), "http://MApeados/");
  EXPECT_EQ(namespaceUri(NamespaceId::Sifei, Settings{"sifei.example"}), "http://sifei.example/");
  EXPECT_THROW(sifeiNamespace(""), Error);
  EXPECT_THROW(sifeiNamespace("a/b"), Error);
  EXPECT_THROW(sifeiNamespace("a b"), Error);
}

}  // namespace
}  // namespace fe::stamping
