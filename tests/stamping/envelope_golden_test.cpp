// Golden envelopes for representative operations of each style: Ecodex TimbraXML, Registrar and
// AsignacionTimbres (document/literal); SIFEI getCFDISign and cancelaCFDI (RPC/encoded). Each
// golden also parses back into the value it was written from.
#include "samples.h"

#include <gtest/gtest.h>

namespace fe::stamping {
namespace {

using testing::golden;

class Golden : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAll(); }

  // Request: text equals the golden, the action is the operation's, the golden parses back.
  void checkRequest(const char* service, const char* op, const Value& request, const std::string& file,
                    const std::string& action) {
    const OperationInfo& operation = stamping::operation(service, op);
    const Envelope envelope = serializeRequest(operation, request);
    EXPECT_EQ(envelope.soapAction, action);
    const std::string expected = golden(file, envelope.text);
    EXPECT_EQ(envelope.text, expected);
    EXPECT_EQ(parseRequest(operation, expected), request) << parseRequest(operation, expected).describe();
  }

  void checkResponse(const char* service, const char* op, const Value& response, const std::string& file) {
    const OperationInfo& operation = stamping::operation(service, op);
    const std::string text = serializeResponse(operation, response);
    const std::string expected = golden(file, text);
    EXPECT_EQ(text, expected);
    const Response parsed = parseResponse(operation, expected);
    ASSERT_FALSE(parsed.isFault());
    EXPECT_EQ(parsed.result, response) << parsed.result.describe();
  }
};

const std::string kCfdi =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" Serie=\"A\" Folio=\"12\">\r\n"
    "  <cfdi:Emisor Rfc=\"AAA010101AAA\" Nombre=\"Pérez & Hijos, S.A. de C.V.\"/>\r\n"
    "</cfdi:Comprobante>";

TEST_F(Golden, TimbraXML) {
  const Value request = Value::record(
      "SolicitudTimbraXML", {{"ComprobanteXML", Value::record("ComprobanteXML", {{"DatosXML", Value::text(kCfdi)}})},
                             {"RFC", Value::text("AAA010101AAA")},
                             {"Token", Value::text("e8b1f4c2a9d74f0b")},
                             {"TransaccionID", Value::int64(9223372036854775807LL)}});
  checkRequest("Timbrado", "TimbraXML", request, "TimbraXML_request.xml",
               "http://Ecodex.WS.Model/2011/CFDI/Timbrado/TimbraXML");

  const Value advertencia1 = Value::record("AdvertenciaValidacion", {{"Nodo", Value::text("cfdi:Emisor")},
                                                                     {"Descripcion", Value::text("Nombre largo")},
                                                                     {"Antecedente", Value::text("")},
                                                                     {"Sugerencia", Value::text("Revise el nombre")}});
  const Value advertencia2 = Value::record("AdvertenciaValidacion", {{"Nodo", Value::text("cfdi:Conceptos")}});
  const Value response = Value::record(
      "RespuestaTimbraXML", {{"Advertencias", Value::list({advertencia1, advertencia2})},
                             {"ComprobanteXML", Value::record("ComprobanteXML", {{"DatosXML", Value::text(kCfdi)}})},
                             {"TransaccionID", Value::int64(-9223372036854775807LL - 1)}});
  checkResponse("Timbrado", "TimbraXML", response, "TimbraXML_response.xml");
}

TEST_F(Golden, Registrar) {
  const Value request = Value::record(
      "SolicitudRegistroCliente",
      {{"Emisor", Value::record("AltaEmisor", {{"RFC", Value::text("BBB020202BBB")},
                                               {"RazonSocial", Value::text("Comercializadora Ñandú")},
                                               {"CorreoElectronico", Value::text("facturas@example.mx")}})},
       {"RfcIntegrador", Value::text("AAA010101AAA")},
       {"Token", Value::text("tok")},
       {"TransaccionID", Value::int64(1)}});
  checkRequest("Clientes", "Registrar", request, "Registrar_request.xml", "Registrar");

  const Value response = Value::record(
      "RespuestaRegistro",
      {{"Respuesta", Value::record("ResultadoRegistroEmisor", {{"RFC", Value::text("BBB020202BBB")},
                                                               {"Estatus", Value::text("Registrado")},
                                                               {"ClaveCertificado", Value::text("K-1")}})},
       {"TransaccionId", Value::int64(2)}});
  checkResponse("Clientes", "Registrar", response, "Registrar_response.xml");
}

TEST_F(Golden, AsignacionTimbres) {
  const Value request = Value::record("SolicitudAsignacionTimbres", {{"RFC", Value::text("BBB020202BBB")},
                                                                     {"TimbresAsignar", Value::int32(2147483647)},
                                                                     {"Token", Value::text("tok")},
                                                                     {"TransaccionId", Value::int64(-1)}});
  checkRequest("Clientes", "AsignacionTimbres", request, "AsignacionTimbres_request.xml", "AsignacionTimbres");

  const Value response = Value::record("RespuestaAsignacionTimbres", {{"SaldoAnterior", Value::int64(4294967296LL)},
                                                                      {"SaldoNuevo", Value::int32(-2147483647 - 1)},
                                                                      {"Token", Value::text("tok2")},
                                                                      {"TransaccionId", Value::int64(3)}});
  checkResponse("Clientes", "AsignacionTimbres", response, "AsignacionTimbres_response.xml");
}

TEST_F(Golden, GetCFDISign) {
  const Value request =
      Value::record("getCFDISign", {{"Usuario", Value::text("usuario")},
                                    {"Password", Value::text("p<a>s&s\"")},
                                    {"archivoXMLZip", Value::bytes({0x50, 0x4B, 0x03, 0x04, 0x00, 0xFF})},
                                    {"Serie", Value::text("")},
                                    {"IdEquipo", Value::text("EQ-01")}});
  checkRequest("SIFEI", "getCFDISign", request, "getCFDISign_request.xml", "");
  checkResponse("SIFEI", "getCFDISign", Value::bytes({0x50, 0x4B, 0x05, 0x06}), "getCFDISign_response.xml");
}

TEST_F(Golden, CancelaCFDI) {
  const Value request =
      Value::record("cancelaCFDI", {{"usuarioSIFEI", Value::text("usuario")},
                                    {"passUser", Value::text("secreto")},
                                    {"rfc", Value::text("AAA010101AAA")},
                                    {"pfx", Value::bytes({0x30, 0x82, 0x01})},
                                    {"passPFX", Value::text("12345678a")},
                                    {"UUIDS", Value::list({Value::text("5FB2822E-396D-4725-8521-CDC4BDD20CCF"),
                                                           Value::text("0B5E9E2B-1C2D-4E3F-9A8B-7C6D5E4F3A2B")})}});
  checkRequest("SIFEI", "cancelaCFDI", request, "cancelaCFDI_request.xml", "");
  checkResponse("SIFEI", "cancelaCFDI", Value::text("<Acuse Fecha=\"2017-07-14T09:30:05\"/>"),
                "cancelaCFDI_response.xml");
}

TEST_F(Golden, Faults) {
  Fault validation;
  validation.faultCode = "Client";
  validation.faultString = "El comprobante no es válido";
  validation.detail = Value::record("FallaValidacion", {{"RFC", Value::text("AAA010101AAA")},
                                                        {"Numero", Value::int32(301)},
                                                        {"Descripcion", Value::text("XML mal formado")},
                                                        {"Nodo", Value::text("cfdi:Comprobante")},
                                                        {"Evento", Value::text("E-1")}});
  const OperationInfo& timbra = operation("Timbrado", "TimbraXML");
  const std::string ecodex = serializeFault(timbra, validation);
  EXPECT_EQ(ecodex, golden("TimbraXML_fault.xml", ecodex));

  Fault sifei;
  sifei.faultString = "UUID no encontrado";
  sifei.faultActor = "urn:sifei";
  sifei.detail = Value::record("SifeiException", {{"codigo", Value::text("205")},
                                                  {"error", Value::text("UUID no existe")},
                                                  {"message_", Value::text("No se encontró el UUID")},
                                                  {"xml", Value::bytes({0x3C, 0x61, 0x2F, 0x3E})}});
  const OperationInfo& cancela = operation("SIFEI", "cancelaCFDI");
  const std::string text = serializeFault(cancela, sifei);
  EXPECT_EQ(text, golden("cancelaCFDI_fault.xml", text));

  for (const auto& [op, fault, file] : {std::tuple{&timbra, &validation, "TimbraXML_fault.xml"},
                                        std::tuple{&cancela, &sifei, "cancelaCFDI_fault.xml"}}) {
    const Response r = parseResponse(*op, golden(file, serializeFault(*op, *fault)));
    ASSERT_TRUE(r.isFault());
    EXPECT_EQ(r.fault->faultCode, fault->faultCode);
    EXPECT_EQ(r.fault->faultCodeNamespace, kSoapEnvelopeNamespace);
    EXPECT_EQ(r.fault->faultString, fault->faultString);
    EXPECT_EQ(r.fault->faultActor, fault->faultActor);
    EXPECT_EQ(r.fault->detailType, fault->detail.typeName());
    EXPECT_EQ(r.fault->detail, fault->detail) << r.fault->detail.describe();
  }
}

}  // namespace
}  // namespace fe::stamping
