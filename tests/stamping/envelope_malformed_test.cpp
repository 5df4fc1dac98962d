// Malformed envelopes and envelopes that do not match the operation: each is refused with an
// ESOAPEnvelopeError whose message says where and what.
#include "stamping/stamping.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <cctype>

namespace fe::stamping {
namespace {

const std::string kEnvOpen = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)";
const std::string kEnvClose = "</s:Envelope>";
const std::string kE = "http://Ecodex.WS.Model/2011/CFDI";

std::string inBody(const std::string& body) { return kEnvOpen + "<s:Body>" + body + "</s:Body>" + kEnvClose; }

std::string timbraResponse(const std::string& content) {
  return inBody("<RespuestaTimbraXML xmlns=\"" + kE + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" +
                content + "</RespuestaTimbraXML>");
}

struct Case {
  const char* name;
  const char* service;
  const char* operation;
  std::string envelope;
  std::string message;  // the whole message, or its start when it ends in "..."
};

const std::vector<Case> kCases = {
    {"empty", "Timbrado", "TimbraXML", "", "Envelope: el sobre está vacío"},
    {"blank", "Timbrado", "TimbraXML", " \r\n\t", "Envelope: el sobre está vacío"},
    {"truncated", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body>",
     "Envelope: el sobre no es XML válido (línea 1, columna ..."},
    {"not XML", "Timbrado", "TimbraXML", "HTTP/1.1 502 Bad Gateway",
     "Envelope: texto fuera del elemento de documento: \"HTTP/1.1 502 Bad Gateway\""},
    {"no element", "Timbrado", "TimbraXML", "<?xml version=\"1.0\"?><!-- nothing -->",
     "Envelope: el texto no tiene ningún elemento"},
    {"declaration not first", "Timbrado", "TimbraXML", " <s:Envelope xmlns:s=\"urn:x\"/><?xml version=\"1.0\"?>",
     "Envelope: la declaración XML no está al principio"},
    {"document type", "Timbrado", "TimbraXML", "<!DOCTYPE x [<!ENTITY e \"e\">]>" + inBody("<x/>"),
     "Envelope: un mensaje SOAP no puede contener una declaración de tipo de documento"},
    {"text after the envelope", "Timbrado", "TimbraXML", timbraResponse("") + "junk",
     "Envelope: texto fuera del elemento de documento: \"junk\""},
    {"second document element", "Timbrado", "TimbraXML", timbraResponse("") + "<x/>",
     "Envelope: un segundo elemento de documento <x> sigue al sobre"},
    {"HTML instead of SOAP", "Timbrado", "TimbraXML", "<html><body>Error</body></html>",
     "Envelope: el elemento de documento es html, no {http://schemas.xmlsoap.org/soap/envelope/}Envelope"},
    {"envelope without namespace", "Timbrado", "TimbraXML", "<Envelope><Body/></Envelope>",
     "Envelope: el elemento de documento es Envelope, no {http://schemas.xmlsoap.org/soap/envelope/}Envelope"},
    {"SOAP 1.2", "Timbrado", "TimbraXML",
     R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body/></env:Envelope>)",
     "Envelope: es un sobre de SOAP 1.2; los servicios de timbrado hablan SOAP 1.1 "
     "(http://schemas.xmlsoap.org/soap/envelope/)"},
    {"undeclared prefix", "Timbrado", "TimbraXML", "<soap:Envelope><soap:Body/></soap:Envelope>",
     "Envelope: el prefijo \"soap\" de <soap:Envelope> no está declarado"},
    {"no Body", "Timbrado", "TimbraXML", kEnvOpen + "<s:Header/>" + kEnvClose, "Envelope: el sobre no tiene Body"},
    {"empty Body", "Timbrado", "TimbraXML", inBody("  "), "Envelope/Body: el Body está vacío"},
    {"two Bodies", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body><x/></s:Body><s:Body><x/></s:Body>" + kEnvClose,
     "Envelope/Body: el sobre tiene dos Body"},
    {"Header after Body", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body><x/></s:Body><s:Header/>" + kEnvClose,
     "Envelope/Header: el Header debe venir una sola vez, antes del Body"},
    {"foreign element before Body", "Timbrado", "TimbraXML", kEnvOpen + "<x/><s:Body><y/></s:Body>" + kEnvClose,
     "Envelope: elemento inesperado x antes del Body"},
    {"header that must be understood", "Timbrado", "TimbraXML",
     kEnvOpen + R"(<s:Header><o:Security xmlns:o="urn:sec" s:mustUnderstand="1"/></s:Header><s:Body><x/></s:Body>)" +
         kEnvClose,
     "Envelope/Header: la entrada de encabezado {urn:sec}Security debe entenderse, y no se admiten entradas de "
     "encabezado"},
    {"two elements in the Body", "Timbrado", "TimbraXML", inBody("<a/><b/>"),
     "Envelope/Body: el Body tiene 2 elementos; se esperaba uno (no se admiten valores con referencias múltiples)"},
    {"text in the Body", "Timbrado", "TimbraXML", inBody("Internal error"),
     "Envelope/Body: texto inesperado \"Internal error\" entre elementos hijos"},
    {"another operation's response", "Timbrado", "TimbraXML",
     inBody("<RespuestaCancelaTimbrado xmlns=\"" + kE + "\"/>"),
     "Envelope/Body: se esperaba la respuesta {http://Ecodex.WS.Model/2011/CFDI}RespuestaTimbraXML; se encontró "
     "{http://Ecodex.WS.Model/2011/CFDI}RespuestaCancelaTimbrado"},
    {"response without namespace", "Timbrado", "TimbraXML", inBody("<RespuestaTimbraXML/>"),
     "Envelope/Body: se esperaba la respuesta {http://Ecodex.WS.Model/2011/CFDI}RespuestaTimbraXML; se encontró "
     "RespuestaTimbraXML"},
    {"bad int64", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID>12x</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: \"12x\" no es un int64 válido: 'x' no es un dígito"},
    {"int64 overflow", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID>9223372036854775808</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: \"9223372036854775808\" está fuera del rango de int64 "
     "(-9223372036854775808 a 9223372036854775807)"},
    {"int32 overflow", "Clientes", "AsignacionTimbres",
     inBody("<RespuestaAsignacionTimbres xmlns=\"" + kE +
            "\"><SaldoNuevo>2147483648</SaldoNuevo></RespuestaAsignacionTimbres>"),
     "RespuestaAsignacionTimbres/SaldoNuevo: \"2147483648\" está fuera del rango de int32 (-2147483648 a 2147483647)"},
    {"bad boolean", "Timbrado", "CancelaTimbrado",
     inBody("<RespuestaCancelaTimbrado xmlns=\"" + kE + "\"><Cancelada>si</Cancelada></RespuestaCancelaTimbrado>"),
     "RespuestaCancelaTimbrado/Cancelada: \"si\" no es un boolean válido (true, false, 1 o 0)"},
    {"bad date-time", "Timbrado", "EstatusTimbrado",
     inBody("<RespuestaEstatusTimbrado xmlns=\"" + kE +
            "\"><Estatus><UltimaActualizacion>2017-02-30T00:00:00"
            "</UltimaActualizacion></Estatus></RespuestaEstatusTimbrado>"),
     "RespuestaEstatusTimbrado/Estatus/UltimaActualizacion: \"2017-02-30T00:00:00\" no es un xs:dateTime válido: "
     "el día no existe en ese mes"},
    {"bad base64", "Repositorio", "ObtenerQR",
     inBody("<RespuestaObtenerQR xmlns=\"" + kE + "\"><QR><Imagen>iVBOR=w0</Imagen></QR></RespuestaObtenerQR>"),
     "RespuestaObtenerQR/QR/Imagen: texto base64 no válido: '=' demasiado pronto en un grupo de cuatro en la posición "
     "5"},
    {"unqualified field", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID xmlns=\"\">1</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: el elemento está en el espacio de nombres \"\"; se esperaba "
     "\"http://Ecodex.WS.Model/2011/CFDI\""},
    {"field twice", "Timbrado", "TimbraXML",
     timbraResponse("<TransaccionID>1</TransaccionID><TransaccionID>2</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: el campo aparece dos veces"},
    {"element where text belongs", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID><v>1</v></TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: se esperaba texto; se encontró el elemento <v>"},
    {"text where fields belong", "Timbrado", "TimbraXML",
     timbraResponse("<ComprobanteXML>&lt;cfdi/&gt;</ComprobanteXML>"),
     "RespuestaTimbraXML/ComprobanteXML: texto inesperado \"<cfdi/>\" entre elementos hijos"},
    {"wrong list item", "Timbrado", "TimbraXML",
     timbraResponse("<Advertencias><AdvertenciaValidacion/><Aviso/></Advertencias>"),
     "RespuestaTimbraXML/Advertencias[1]: se esperaba el elemento de lista "
     "{http://Ecodex.WS.Model/2011/CFDI}AdvertenciaValidacion; se encontró {http://Ecodex.WS.Model/2011/CFDI}Aviso"},
    {"multi-reference", "Timbrado", "TimbraXML", timbraResponse("<ComprobanteXML href=\"#id1\"/>"),
     "RespuestaTimbraXML/ComprobanteXML: no se admiten valores con referencias múltiples (href)"},
    {"nil with content", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID i:nil=\"true\">5</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: un elemento marcado xsi:nil tiene contenido"},
    {"invalid UTF-8", "Timbrado", "TimbraXML",
     timbraResponse("<ComprobanteXML><DatosXML>caf\xC3</DatosXML></ComprobanteXML>"),
     "RespuestaTimbraXML/ComprobanteXML/DatosXML: el texto no es UTF-8 válido"},
    {"fault without faultcode", "Timbrado", "TimbraXML", inBody("<s:Fault><faultstring>x</faultstring></s:Fault>"),
     "Fault: el Fault no tiene faultcode"},
    {"fault without faultstring", "Timbrado", "TimbraXML", inBody("<s:Fault><faultcode>s:Server</faultcode></s:Fault>"),
     "Fault: el Fault no tiene faultstring"},
    {"faultcode with an undeclared prefix", "Timbrado", "TimbraXML",
     inBody("<s:Fault><faultcode>x:Client</faultcode><faultstring>x</faultstring></s:Fault>"),
     "Fault/faultcode: el prefijo \"x\" de \"x:Client\" no está declarado"},
    {"bad number in a fault detail", "Timbrado", "TimbraXML",
     inBody("<s:Fault><faultcode>s:Server</faultcode><faultstring>x</faultstring><detail><FallaServicio xmlns=\"" + kE +
            "\"><Numero>quinientos</Numero></FallaServicio></detail></s:Fault>"),
     "Fault/detail/FallaServicio/Numero: \"quinientos\" no es un int32 válido: 'q' no es un dígito"},
    {"SIFEI: two results", "SIFEI", "getXML",
     inBody(
         R"(<ns2:getXMLResponse xmlns:ns2="http://MApeados/"><return>a</return><return>b</return></ns2:getXMLResponse>)"),
     "getXMLResponse: 2 elementos de resultado; la operación devuelve un solo valor"},
    {"SIFEI: wrong namespace", "SIFEI", "getXML",
     inBody(R"(<ns2:getXMLResponse xmlns:ns2="http://sifei.com.mx/"><return>a</return></ns2:getXMLResponse>)"),
     "Envelope/Body: se esperaba la respuesta {http://MApeados/}getXMLResponse; se encontró "
     "{http://sifei.com.mx/}getXMLResponse"},
    {"SIFEI: bad base64 result", "SIFEI", "getCFDISign",
     inBody(R"(<ns2:getCFDISignResponse xmlns:ns2="http://MApeados/"><return>%%%%</return></ns2:getCFDISignResponse>)"),
     "getCFDISignResponse/return: texto base64 no válido: '%' no es un carácter de base64 en la posición 0"},
    {"SIFEI: element in the result", "SIFEI", "getXML",
     inBody(R"(<ns2:getXMLResponse xmlns:ns2="http://MApeados/"><return><x/></return></ns2:getXMLResponse>)"),
     "getXMLResponse/return: se esperaba texto; se encontró el elemento <x>"},
};

class Malformed : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { RegisterAll(); }
};

TEST_P(Malformed, IsRefusedWithAClearMessage) {
  const Case& c = GetParam();
  const std::string message = fe::test::errorMessage(
      kind::ESOAPEnvelopeError, [&] { parseResponse(operation(c.service, c.operation), c.envelope); });
  const std::string& expected = c.message;
  if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
    EXPECT_EQ(message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << message;
  } else {
    EXPECT_EQ(message, expected);
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Envelopes, Malformed, ::testing::ValuesIn(kCases), caseName);

TEST(MalformedRequest, AFaultIsNoRequest) {
  RegisterAll();
  EXPECT_EQ(fe::test::errorMessage(
                kind::ESOAPEnvelopeError,
                [] {
                  parseRequest(
                      operation("Seguridad", "ObtenerToken"),
                      inBody("<s:Fault><faultcode>s:Server</faultcode><faultstring>x</faultstring></s:Fault>"));
                }),
            "Envelope/Body: el sobre trae un Fault, no la solicitud");
}

}  // namespace
}  // namespace fe::stamping
