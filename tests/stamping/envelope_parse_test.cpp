// Parsing replies as the services send them (WCF for Ecodex, JAX-WS for SIFEI): nested lists,
// other prefixes and field orders, xsi:nil, CDATA, unknown elements, and every fault kind.
#include "stamping/stamping.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace fe::stamping {
namespace {

class Parse : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAll(); }

  static Response parse(const char* service, const char* op, const std::string& body,
                        const char* envelopePrefix = "s") {
    const std::string p = envelopePrefix;
    const std::string text = "<" + p + ":Envelope xmlns:" + p + "=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
                             "<" + p + ":Body>" + body + "</" + p + ":Body></" + p + ":Envelope>";
    return parseResponse(operation(service, op), text);
  }
};

TEST_F(Parse, ResponseWithANestedListOfRecords) {
  const Response r = parse("Timbrado", "TimbraXML", R"(
    <RespuestaTimbraXML xmlns="http://Ecodex.WS.Model/2011/CFDI" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
      <Advertencias>
        <AdvertenciaValidacion>
          <Antecedente/>
          <Descripcion>Atributo opcional vacío</Descripcion>
          <Nodo>cfdi:Emisor</Nodo>
          <Sugerencia i:nil="true"/>
        </AdvertenciaValidacion>
        <AdvertenciaValidacion>
          <Nodo>cfdi:Receptor</Nodo>
          <FuturoCampo>ignored</FuturoCampo>
        </AdvertenciaValidacion>
      </Advertencias>
      <ComprobanteXML><DatosXML><![CDATA[<cfdi:Comprobante Total="1.00"/>]]></DatosXML></ComprobanteXML>
      <TransaccionID> 42 </TransaccionID>
    </RespuestaTimbraXML>)");
  ASSERT_FALSE(r.isFault());
  const Value expected = Value::record(
      "RespuestaTimbraXML",
      {{"Advertencias",
        Value::list({Value::record("AdvertenciaValidacion", {{"Antecedente", Value::text("")},
                                                             {"Descripcion", Value::text("Atributo opcional vacío")},
                                                             {"Nodo", Value::text("cfdi:Emisor")}}),
                     Value::record("AdvertenciaValidacion", {{"Nodo", Value::text("cfdi:Receptor")}})})},
       {"ComprobanteXML",
        Value::record("ComprobanteXML", {{"DatosXML", Value::text("<cfdi:Comprobante Total=\"1.00\"/>")}})},
       {"TransaccionID", Value::int64(42)}});
  EXPECT_EQ(r.result, expected) << r.result.describe();
  EXPECT_FALSE(r.result.get("Advertencias").items()[0].has("Sugerencia"));
}

TEST_F(Parse, ResponseWithAStringArrayInTheSerializationNamespace) {
  const Response r = parse("Clientes", "EstatusCuenta", R"(
    <RespuestaEstatusCuenta xmlns="http://Ecodex.WS.Model/2011/CFDI">
      <Estatus>
        <Certificados xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
          <a:string>30001000000300023708</a:string>
          <a:string>30001000000300023709</a:string>
        </Certificados>
        <Codigo>100</Codigo>
        <Descripcion>Activa</Descripcion>
        <FechaFin>2018-07-14T00:00:00</FechaFin>
        <FechaInicio>2017-07-14T09:30:05.1234567-05:00</FechaInicio>
        <RFC>AAA010101AAA</RFC>
        <TimbresAsignados>1000</TimbresAsignados>
        <TimbresDisponibles>-1</TimbresDisponibles>
      </Estatus>
      <TransaccionID>7</TransaccionID>
    </RespuestaEstatusCuenta>)");
  ASSERT_FALSE(r.isFault());
  const Value& estatus = r.result.get("Estatus");
  EXPECT_EQ(estatus.typeName(), "CuentaEstatus");
  EXPECT_EQ(estatus.get("Certificados"),
            Value::list({Value::text("30001000000300023708"), Value::text("30001000000300023709")}));
  EXPECT_EQ(formatDateTime(estatus.get("FechaInicio").asDateTime()), "2017-07-14T09:30:05.1234567-05:00");
  EXPECT_FALSE(estatus.get("FechaFin").asDateTime().offsetMinutes.has_value());
  EXPECT_EQ(estatus.get("TimbresAsignados"), Value::int32(1000));
  EXPECT_EQ(estatus.get("TimbresDisponibles"), Value::int32(-1));
  EXPECT_EQ(r.result.get("TransaccionID"), Value::int64(7));
}

TEST_F(Parse, PrefixedElementsEmptyAndNilLists) {
  const Response r = parse("Clientes", "AvisosNuevos", R"(
    <e:RespuestaAvisosNuevos xmlns:e="http://Ecodex.WS.Model/2011/CFDI">
      <e:Avisos>
        <e:Aviso><e:Mensaje>Mantenimiento &amp; pruebas</e:Mensaje><e:Vigencia>2017-08-01T00:00:00Z</e:Vigencia></e:Aviso>
      </e:Avisos>
      <e:TransaccionID>-9223372036854775808</e:TransaccionID>
    </e:RespuestaAvisosNuevos>)",
                           "soapenv");
  ASSERT_FALSE(r.isFault());
  ASSERT_EQ(r.result.get("Avisos").items().size(), 1u);
  EXPECT_EQ(r.result.get("Avisos").items()[0].get("Mensaje"), Value::text("Mantenimiento & pruebas"));
  EXPECT_EQ(r.result.get("TransaccionID").asInt64(), INT64_MIN);

  const Response empty =
      parse("Clientes", "AvisosNuevos",
            R"(<RespuestaAvisosNuevos xmlns="http://Ecodex.WS.Model/2011/CFDI"><Avisos/></RespuestaAvisosNuevos>)");
  EXPECT_EQ(empty.result.get("Avisos"), Value::list());
  const Response nil = parse(
      "Clientes", "AvisosNuevos",
      R"(<RespuestaAvisosNuevos xmlns="http://Ecodex.WS.Model/2011/CFDI" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
                                  <Avisos i:nil="true"/></RespuestaAvisosNuevos>)");
  EXPECT_TRUE(nil.result.get("Avisos").isAbsent());
  EXPECT_FALSE(nil.result.has("TransaccionID"));
}

TEST_F(Parse, SifeiResultsAsJaxWsSendsThem) {
  const Response list = parse("SIFEI", "getCFDIProcesa", R"(
    <ns2:getCFDIProcesaResponse xmlns:ns2="http://MApeados/">
      <return>PROCESADO</return><return>1234</return><return></return>
    </ns2:getCFDIProcesaResponse>)",
                              "S");
  EXPECT_EQ(list.result, Value::list({Value::text("PROCESADO"), Value::text("1234"), Value::text("")}));

  const Response none = parse("SIFEI", "getXMLProceso", R"(<ns2:getXMLProcesoResponse xmlns:ns2="http://MApeados/"/>)");
  EXPECT_EQ(none.result, Value::list());

  const Response bytes = parse("SIFEI", "getCFDI", R"(
    <ns2:getCFDIResponse xmlns:ns2="http://MApeados/"><return>UEsDBBQAAAAI
AAAA</return></ns2:getCFDIResponse>)");
  EXPECT_EQ(bytes.result, Value::bytes({0x50, 0x4B, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}));

  const Response flag = parse("SIFEI", "CambiaPassword", R"(
    <NS1:CambiaPasswordResponse xmlns:NS1="http://MApeados/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
        xmlns:xsd="http://www.w3.org/2001/XMLSchema"><return xsi:type="xsd:boolean">1</return></NS1:CambiaPasswordResponse>)");
  EXPECT_EQ(flag.result, Value::boolean(true));

  const Response nothing = parse("SIFEI", "getXML", R"(<ns2:getXMLResponse xmlns:ns2="http://MApeados/"/>)");
  EXPECT_TRUE(nothing.result.isAbsent());
}

struct FaultCase {
  const char* service;
  const char* operation;
  std::string body;
  Value detail;
};

TEST_F(Parse, EveryFaultKind) {
  const char* ecodex = "http://Ecodex.WS.Model/2011/CFDI";
  const std::vector<FaultCase> cases = {
      {"Timbrado", "TimbraXML",
       std::string(R"(<detail><FallaServicio xmlns=")") + ecodex +
           R"(" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)" +
           "<Descripcion>Servicio no disponible</Descripcion><Evento>EV-9</Evento><Numero>500</Numero>"
           "<RFC>AAA010101AAA</RFC></FallaServicio></detail>",
       Value::record("FallaServicio", {{"RFC", Value::text("AAA010101AAA")},
                                       {"Numero", Value::int32(500)},
                                       {"Descripcion", Value::text("Servicio no disponible")},
                                       {"Evento", Value::text("EV-9")}})},
      {"Seguridad", "ObtenerToken",
       std::string(R"(<detail><FallaSesion xmlns=")") + ecodex +
           R"("><Descripcion>Token vencido</Descripcion><Estatus>401</Estatus><RFC>X</RFC></FallaSesion></detail>)",
       Value::record(
           "FallaSesion",
           {{"RFC", Value::text("X")}, {"Estatus", Value::int32(401)}, {"Descripcion", Value::text("Token vencido")}})},
      {"Clientes", "Registrar",
       std::string(R"(<detail><f:FallaValidacion xmlns:f=")") + ecodex +
           R"("><f:Antecedente>A</f:Antecedente><f:Descripcion>D</f:Descripcion><f:Evento>E</f:Evento>)"
           R"(<f:Nodo>N</f:Nodo><f:Numero>-2147483648</f:Numero><f:RFC>R</f:RFC><f:Sugerencia>S</f:Sugerencia>)"
           R"(</f:FallaValidacion></detail>)",
       Value::record("FallaValidacion", {{"RFC", Value::text("R")},
                                         {"Numero", Value::int32(-2147483647 - 1)},
                                         {"Descripcion", Value::text("D")},
                                         {"Nodo", Value::text("N")},
                                         {"Antecedente", Value::text("A")},
                                         {"Sugerencia", Value::text("S")},
                                         {"Evento", Value::text("E")}})},
      {"SIFEI", "getCFDI",
       R"(<detail><ns2:SifeiException xmlns:ns2="http://MApeados/"><codigo>307</codigo>)"
       R"(<error>El CFDI contiene un timbre previo</error><message>Timbre previo</message>)"
       R"(<xml>PGE+PC9hPg==</xml></ns2:SifeiException></detail>)",
       Value::record("SifeiException", {{"codigo", Value::text("307")},
                                        {"error", Value::text("El CFDI contiene un timbre previo")},
                                        {"message_", Value::text("Timbre previo")},
                                        {"xml", Value::bytes({'<', 'a', '>', '<', '/', 'a', '>'})}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail.typeName());
    const Response r =
        parse(c.service, c.operation,
              "<s:Fault><faultcode>s:Client</faultcode><faultstring xml:lang=\"es-MX\">Falla</faultstring>" + c.body +
                  "</s:Fault>");
    ASSERT_TRUE(r.isFault());
    EXPECT_TRUE(r.result.isAbsent());
    EXPECT_EQ(r.fault->faultCode, "Client");
    EXPECT_EQ(r.fault->faultCodeNamespace, kSoapEnvelopeNamespace);
    EXPECT_EQ(r.fault->faultString, "Falla");
    EXPECT_EQ(r.fault->detailType, c.detail.typeName());
    EXPECT_EQ(r.fault->detail, c.detail) << r.fault->detail.describe();
    EXPECT_NE(r.fault->rawDetail.find(c.detail.typeName()), std::string::npos);
  }
}

TEST_F(Parse, FaultsWithoutATypedDetail) {
  const Response bare = parse("Timbrado", "CancelaTimbrado",
                              "<s:Fault><faultcode>s:Server</faultcode><faultstring>Boom</faultstring>"
                              "<faultactor>http://ecodex/</faultactor></s:Fault>");
  ASSERT_TRUE(bare.isFault());
  EXPECT_EQ(bare.fault->faultCode, "Server");
  EXPECT_EQ(bare.fault->faultActor, "http://ecodex/");
  EXPECT_TRUE(bare.fault->detailType.empty());
  EXPECT_TRUE(bare.fault->detail.isAbsent());
  EXPECT_TRUE(bare.fault->rawDetail.empty());

  // .NET's own exception detail: kept raw, not typed.
  const Response unknown = parse("Timbrado", "TimbraXML",
                                 "<s:Fault><faultcode xmlns:a=\"urn:x\">a:InternalServiceFault</faultcode>"
                                 "<faultstring>Oops</faultstring><detail><ExceptionDetail xmlns=\"urn:net\">"
                                 "<Message>Oops</Message></ExceptionDetail></detail></s:Fault>");
  ASSERT_TRUE(unknown.isFault());
  EXPECT_EQ(unknown.fault->faultCode, "InternalServiceFault");
  EXPECT_EQ(unknown.fault->faultCodeNamespace, "urn:x");
  EXPECT_TRUE(unknown.fault->detailType.empty());
  EXPECT_NE(unknown.fault->rawDetail.find("<Message>Oops</Message>"), std::string::npos);

  // Seguridad does not declare FallaValidacion: not typed there either.
  const Response undeclared = parse("Seguridad", "ObtenerToken",
                                    "<s:Fault><faultcode>s:Client</faultcode><faultstring>x</faultstring><detail>"
                                    "<FallaValidacion xmlns=\"http://Ecodex.WS.Model/2011/CFDI\"><Numero>1</Numero>"
                                    "</FallaValidacion></detail></s:Fault>");
  EXPECT_TRUE(undeclared.fault->detailType.empty());
}

TEST_F(Parse, HeadersThatNeedNoUnderstandingAreSkipped) {
  const Response r = parseResponse(
      operation("Seguridad", "ObtenerToken"),
      R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Header><a:ActivityId xmlns:a="urn:trace">1</a:ActivityId></s:Header>)"
      R"(<s:Body><RespuestaObtenerToken xmlns="http://Ecodex.WS.Model/2011/CFDI"><Token>T</Token><TransaccionID>1</TransaccionID>)"
      R"(</RespuestaObtenerToken></s:Body></s:Envelope>)");
  EXPECT_EQ(r.result.get("Token"), Value::text("T"));
}

TEST_F(Parse, TheSifeiNamespaceFollowsTheSetting) {
  const Settings other{"sifei.example"};
  const OperationInfo& op = operation("SIFEI", "getXML");
  const Envelope e = serializeRequest(op, Value::record("getXML", {{"rfc", Value::text("R")}}), other);
  EXPECT_NE(e.text.find("xmlns:NS1=\"http://sifei.example/\""), std::string::npos);
  EXPECT_EQ(e.text.find("MApeados"), std::string::npos);
  EXPECT_EQ(parseRequest(op, e.text, other).get("rfc"), Value::text("R"));
  EXPECT_EQ(
      fe::test::errorMessage(kind::ESOAPEnvelopeError, [&] { parseRequest(op, e.text); }),
      "Envelope/Body: se esperaba la solicitud {http://MApeados/}getXML; se encontró {http://sifei.example/}getXML");
}

}  // namespace
}  // namespace fe::stamping
