// Every registered operation round-trips: request, response and each declared fault, with every
// field present (lists of two items, edge numbers, texts that need escaping).
#include "samples.h"

#include <gtest/gtest.h>

namespace fe::stamping {
namespace {

using testing::sampleRequest;
using testing::sampleValue;

class RoundTrip : public ::testing::TestWithParam<std::pair<std::string, std::string>> {
 protected:
  void SetUp() override { RegisterAll(); }
};

std::vector<std::pair<std::string, std::string>> allOperations() {
  RegisterAll();
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto* s : interfaces()) {
    for (const auto& op : s->operations) out.emplace_back(s->name, op.name);
  }
  return out;
}

TEST_P(RoundTrip, RequestResponseAndFaults) {
  const OperationInfo& op = operation(GetParam().first, GetParam().second);
  for (int seed : {0, 7}) {
    const Value request = sampleRequest(op, seed);
    const Envelope envelope = serializeRequest(op, request);
    EXPECT_EQ(envelope.soapAction, op.soapAction);
    EXPECT_EQ(parseRequest(op, envelope.text), request) << envelope.text;

    const Value response = sampleValue(*op.response, seed);
    const std::string text = serializeResponse(op, response);
    const Response parsed = parseResponse(op, text);
    ASSERT_FALSE(parsed.isFault());
    EXPECT_EQ(parsed.result, response) << text;
  }
  // A record with every field absent is an element with no content.
  if (op.response->isRecord()) {
    const Value empty = Value::record(op.response->name);
    EXPECT_EQ(parseResponse(op, serializeResponse(op, empty)).result, empty);
  }
  for (const TypeInfo* faultType : op.service->faults) {
    Fault fault;
    fault.faultCode = "Client";
    fault.faultString = "falla de " + faultType->name;
    fault.detail = sampleValue(*faultType, 3);
    const std::string text = serializeFault(op, fault);
    const Response parsed = parseResponse(op, text);
    ASSERT_TRUE(parsed.isFault()) << text;
    EXPECT_EQ(parsed.fault->faultString, fault.faultString);
    EXPECT_EQ(parsed.fault->detailType, faultType->name);
    EXPECT_EQ(parsed.fault->detail, fault.detail) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, RoundTrip, ::testing::ValuesIn(allOperations()),
                         [](const auto& info) { return info.param.first + "_" + info.param.second; });

TEST(RoundTripValues, ElementClassesStandForTheirBase) {
  RegisterAll();
  const OperationInfo& op = operation("Timbrado", "EstatusTimbrado");
  const Value asBase = Value::record("RespuestaEstatusTimbrado",
                                     {{"Estatus", Value::record("ComprobanteEstatus", {{"UUID", Value::text("U")}})},
                                      {"TransaccionID", Value::int64(1)}});
  Value asElementClass = asBase;
  asElementClass.set("Estatus", Value::record("ComprobanteEstatus2", {{"UUID", Value::text("U")}}));
  Value untyped = asBase;
  untyped.set("Estatus", Value::record("", {{"UUID", Value::text("U")}}));
  EXPECT_EQ(serializeResponse(op, asElementClass), serializeResponse(op, asBase));
  EXPECT_EQ(serializeResponse(op, untyped), serializeResponse(op, asBase));
  EXPECT_EQ(parseResponse(op, serializeResponse(op, asElementClass)).result, asBase);

  Fault fault;
  fault.detail = Value::record("FallaSesion2", {{"Estatus", Value::int32(9)}});
  const Response r = parseResponse(op, serializeFault(op, fault));
  EXPECT_EQ(r.fault->detailType, "FallaSesion");
  EXPECT_EQ(r.fault->detail, Value::record("FallaSesion", {{"Estatus", Value::int32(9)}}));
}

TEST(RoundTripValues, TextsKeepEveryCharacter) {
  RegisterAll();
  const OperationInfo& op = operation("Seguridad", "ObtenerToken");
  for (const std::string& text :
       {std::string("a\r\nb\rc\nd\te"), std::string("  leading and trailing  "), std::string(" "),
        std::string("]]> <![CDATA[ &amp; &#13;"), std::string("ñ € 𝄞 \xEF\xBF\xBD"), std::string("")}) {
    const Value request = Value::record("SolicitudObtenerToken", {{"RFC", Value::text(text)}});
    EXPECT_EQ(parseRequest(op, serializeRequest(op, request).text).get("RFC"), Value::text(text));
  }
}

TEST(RoundTripValues, Int64AndBase64Edges) {
  RegisterAll();
  const OperationInfo& qr = operation("Repositorio", "ObtenerQR");
  for (std::int64_t n : {INT64_MIN, INT64_MIN + 1, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1},
                         std::int64_t{2147483648LL}, INT64_MAX - 1, INT64_MAX}) {
    for (size_t size : {0u, 1u, 2u, 3u, 4u, 1000u}) {
      Bytes image(size);
      for (size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(255 - i % 256);
      const Value response = Value::record("RespuestaObtenerQR",
                                           {{"QR", Value::record("InformacionQR", {{"Imagen", Value::bytes(image)}})},
                                            {"TransaccionID", Value::int64(n)}});
      EXPECT_EQ(parseResponse(qr, serializeResponse(qr, response)).result, response) << n << " " << size;
    }
  }
  const OperationInfo& proceso = operation("SIFEI", "getXMLProceso");
  const Value request = Value::record("getXMLProceso", {{"idseguimiento", Value::int64(INT64_MIN)}});
  const Envelope e = serializeRequest(proceso, request);
  EXPECT_NE(e.text.find("<idseguimiento xsi:type=\"xsd:long\">-9223372036854775808</idseguimiento>"),
            std::string::npos);
  // The int32 range also takes int64 values that fit.
  const OperationInfo& asignacion = operation("Clientes", "AsignacionTimbres");
  const Value wide = Value::record("RespuestaAsignacionTimbres", {{"SaldoNuevo", Value::int64(2147483647)}});
  EXPECT_EQ(parseResponse(asignacion, serializeResponse(asignacion, wide)).result.get("SaldoNuevo"),
            Value::int32(2147483647));
}

}  // namespace
}  // namespace fe::stamping
