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
    {"empty", "Timbrado", "TimbraXML", "", "Envelope: the envelope is empty"},
    {"blank", "Timbrado", "TimbraXML", " \r\n\t", "Envelope: the envelope is empty"},
    {"truncated", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body>",
     "Envelope: the envelope is not well-formed XML (line 1, column ..."},
    {"not XML", "Timbrado", "TimbraXML", "HTTP/1.1 502 Bad Gateway",
     "Envelope: text outside the document element: \"HTTP/1.1 502 Bad Gateway\""},
    {"no element", "Timbrado", "TimbraXML", "<?xml version=\"1.0\"?><!-- nothing -->",
     "Envelope: the text holds no element"},
    {"declaration not first", "Timbrado", "TimbraXML", " <s:Envelope xmlns:s=\"urn:x\"/><?xml version=\"1.0\"?>",
     "Envelope: the XML declaration is not at the start"},
    {"document type", "Timbrado", "TimbraXML", "<!DOCTYPE x [<!ENTITY e \"e\">]>" + inBody("<x/>"),
     "Envelope: a SOAP message must not contain a document type declaration"},
    {"text after the envelope", "Timbrado", "TimbraXML", timbraResponse("") + "junk",
     "Envelope: text outside the document element: \"junk\""},
    {"second document element", "Timbrado", "TimbraXML", timbraResponse("") + "<x/>",
     "Envelope: a second document element <x> follows the envelope"},
    {"HTML instead of SOAP", "Timbrado", "TimbraXML", "<html><body>Error</body></html>",
     "Envelope: the document element is html, not {http://schemas.xmlsoap.org/soap/envelope/}Envelope"},
    {"envelope without namespace", "Timbrado", "TimbraXML", "<Envelope><Body/></Envelope>",
     "Envelope: the document element is Envelope, not {http://schemas.xmlsoap.org/soap/envelope/}Envelope"},
    {"SOAP 1.2", "Timbrado", "TimbraXML",
     R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body/></env:Envelope>)",
     "Envelope: this is a SOAP 1.2 envelope; the stamping services speak SOAP 1.1 "
     "(http://schemas.xmlsoap.org/soap/envelope/)"},
    {"undeclared prefix", "Timbrado", "TimbraXML", "<soap:Envelope><soap:Body/></soap:Envelope>",
     "Envelope: the prefix \"soap\" of <soap:Envelope> is not declared"},
    {"no Body", "Timbrado", "TimbraXML", kEnvOpen + "<s:Header/>" + kEnvClose, "Envelope: the envelope has no Body"},
    {"empty Body", "Timbrado", "TimbraXML", inBody("  "), "Envelope/Body: the Body is empty"},
    {"two Bodies", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body><x/></s:Body><s:Body><x/></s:Body>" + kEnvClose,
     "Envelope/Body: the envelope holds two Bodies"},
    {"Header after Body", "Timbrado", "TimbraXML", kEnvOpen + "<s:Body><x/></s:Body><s:Header/>" + kEnvClose,
     "Envelope/Header: the Header must come once, before the Body"},
    {"foreign element before Body", "Timbrado", "TimbraXML", kEnvOpen + "<x/><s:Body><y/></s:Body>" + kEnvClose,
     "Envelope: unexpected element x before the Body"},
    {"header that must be understood", "Timbrado", "TimbraXML",
     kEnvOpen + R"(<s:Header><o:Security xmlns:o="urn:sec" s:mustUnderstand="1"/></s:Header><s:Body><x/></s:Body>)" +
         kEnvClose,
     "Envelope/Header: the header entry {urn:sec}Security must be understood, and no header entries are supported"},
    {"two elements in the Body", "Timbrado", "TimbraXML", inBody("<a/><b/>"),
     "Envelope/Body: the Body holds 2 elements; one was expected (multi-reference values are not supported)"},
    {"text in the Body", "Timbrado", "TimbraXML", inBody("Internal error"),
     "Envelope/Body: unexpected text \"Internal error\" among child elements"},
    {"another operation's response", "Timbrado", "TimbraXML",
     inBody("<RespuestaCancelaTimbrado xmlns=\"" + kE + "\"/>"),
     "Envelope/Body: expected the response {http://Ecodex.WS.Model/2011/CFDI}RespuestaTimbraXML, found "
     "{http://Ecodex.WS.Model/2011/CFDI}RespuestaCancelaTimbrado"},
    {"response without namespace", "Timbrado", "TimbraXML", inBody("<RespuestaTimbraXML/>"),
     "Envelope/Body: expected the response {http://Ecodex.WS.Model/2011/CFDI}RespuestaTimbraXML, found "
     "RespuestaTimbraXML"},
    {"bad int64", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID>12x</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: \"12x\" is not a valid int64: 'x' is not a digit"},
    {"int64 overflow", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID>9223372036854775808</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: \"9223372036854775808\" is out of the int64 range "
     "(-9223372036854775808 to 9223372036854775807)"},
    {"int32 overflow", "Clientes", "AsignacionTimbres",
     inBody("<RespuestaAsignacionTimbres xmlns=\"" + kE +
            "\"><SaldoNuevo>2147483648</SaldoNuevo></RespuestaAsignacionTimbres>"),
     "RespuestaAsignacionTimbres/SaldoNuevo: \"2147483648\" is out of the int32 range (-2147483648 to 2147483647)"},
    {"bad boolean", "Timbrado", "CancelaTimbrado",
     inBody("<RespuestaCancelaTimbrado xmlns=\"" + kE + "\"><Cancelada>si</Cancelada></RespuestaCancelaTimbrado>"),
     "RespuestaCancelaTimbrado/Cancelada: \"si\" is not a valid boolean (true, false, 1 or 0)"},
    {"bad date-time", "Timbrado", "EstatusTimbrado",
     inBody("<RespuestaEstatusTimbrado xmlns=\"" + kE +
            "\"><Estatus><UltimaActualizacion>2017-02-30T00:00:00"
            "</UltimaActualizacion></Estatus></RespuestaEstatusTimbrado>"),
     "RespuestaEstatusTimbrado/Estatus/UltimaActualizacion: \"2017-02-30T00:00:00\" is not a valid xs:dateTime: "
     "the day does not exist in that month"},
    {"bad base64", "Repositorio", "ObtenerQR",
     inBody("<RespuestaObtenerQR xmlns=\"" + kE + "\"><QR><Imagen>iVBOR=w0</Imagen></QR></RespuestaObtenerQR>"),
     "RespuestaObtenerQR/QR/Imagen: invalid base64 text: '=' too early in a group of four at offset 5"},
    {"unqualified field", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID xmlns=\"\">1</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: the element is in the namespace \"\", expected "
     "\"http://Ecodex.WS.Model/2011/CFDI\""},
    {"field twice", "Timbrado", "TimbraXML",
     timbraResponse("<TransaccionID>1</TransaccionID><TransaccionID>2</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: the field appears twice"},
    {"element where text belongs", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID><v>1</v></TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: expected text, found the element <v>"},
    {"text where fields belong", "Timbrado", "TimbraXML",
     timbraResponse("<ComprobanteXML>&lt;cfdi/&gt;</ComprobanteXML>"),
     "RespuestaTimbraXML/ComprobanteXML: unexpected text \"<cfdi/>\" among child elements"},
    {"wrong list item", "Timbrado", "TimbraXML",
     timbraResponse("<Advertencias><AdvertenciaValidacion/><Aviso/></Advertencias>"),
     "RespuestaTimbraXML/Advertencias[1]: expected the item element "
     "{http://Ecodex.WS.Model/2011/CFDI}AdvertenciaValidacion, found {http://Ecodex.WS.Model/2011/CFDI}Aviso"},
    {"multi-reference", "Timbrado", "TimbraXML", timbraResponse("<ComprobanteXML href=\"#id1\"/>"),
     "RespuestaTimbraXML/ComprobanteXML: multi-reference values (href) are not supported"},
    {"nil with content", "Timbrado", "TimbraXML", timbraResponse("<TransaccionID i:nil=\"true\">5</TransaccionID>"),
     "RespuestaTimbraXML/TransaccionID: an element marked xsi:nil has content"},
    {"invalid UTF-8", "Timbrado", "TimbraXML",
     timbraResponse("<ComprobanteXML><DatosXML>caf\xC3</DatosXML></ComprobanteXML>"),
     "RespuestaTimbraXML/ComprobanteXML/DatosXML: the text is not valid UTF-8"},
    {"fault without faultcode", "Timbrado", "TimbraXML", inBody("<s:Fault><faultstring>x</faultstring></s:Fault>"),
     "Fault: the Fault has no faultcode"},
    {"fault without faultstring", "Timbrado", "TimbraXML", inBody("<s:Fault><faultcode>s:Server</faultcode></s:Fault>"),
     "Fault: the Fault has no faultstring"},
    {"faultcode with an undeclared prefix", "Timbrado", "TimbraXML",
     inBody("<s:Fault><faultcode>x:Client</faultcode><faultstring>x</faultstring></s:Fault>"),
     "Fault/faultcode: the prefix \"x\" of \"x:Client\" is not declared"},
    {"bad number in a fault detail", "Timbrado", "TimbraXML",
     inBody("<s:Fault><faultcode>s:Server</faultcode><faultstring>x</faultstring><detail><FallaServicio xmlns=\"" + kE +
            "\"><Numero>quinientos</Numero></FallaServicio></detail></s:Fault>"),
     "Fault/detail/FallaServicio/Numero: \"quinientos\" is not a valid int32: 'q' is not a digit"},
    {"SIFEI: two results", "SIFEI", "getXML",
     inBody(
         R"(<ns2:getXMLResponse xmlns:ns2="http://MApeados/"><return>a</return><return>b</return></ns2:getXMLResponse>)"),
     "getXMLResponse: 2 result elements; the operation returns one value"},
    {"SIFEI: wrong namespace", "SIFEI", "getXML",
     inBody(R"(<ns2:getXMLResponse xmlns:ns2="http://sifei.com.mx/"><return>a</return></ns2:getXMLResponse>)"),
     "Envelope/Body: expected the response {http://MApeados/}getXMLResponse, found "
     "{http://sifei.com.mx/}getXMLResponse"},
    {"SIFEI: bad base64 result", "SIFEI", "getCFDISign",
     inBody(R"(<ns2:getCFDISignResponse xmlns:ns2="http://MApeados/"><return>%%%%</return></ns2:getCFDISignResponse>)"),
     "getCFDISignResponse/return: invalid base64 text: '%' is not a base64 character at offset 0"},
    {"SIFEI: element in the result", "SIFEI", "getXML",
     inBody(R"(<ns2:getXMLResponse xmlns:ns2="http://MApeados/"><return><x/></return></ns2:getXMLResponse>)"),
     "getXMLResponse/return: expected text, found the element <x>"},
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
            "Envelope/Body: the envelope carries a Fault, not the request");
}

}  // namespace
}  // namespace fe::stamping
