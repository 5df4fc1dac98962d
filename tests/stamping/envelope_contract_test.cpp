// Values that do not fit the contract are refused before any XML is written.
#include "stamping/stamping.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace fe::stamping {
namespace {

std::string contractError(const std::function<void()>& f) {
  return fe::test::errorMessage(kind::EStampingContractError, f);
}

class Contract : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAll(); }
  const OperationInfo& timbra = operation("Timbrado", "TimbraXML");
  const OperationInfo& asignacion = operation("Clientes", "AsignacionTimbres");
  const OperationInfo& cancela = operation("SIFEI", "cancelaCFDI");
};

TEST_F(Contract, UnknownFieldsAndParameters) {
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"Rfc", Value::text("x")}}));
            }),
            "SolicitudTimbraXML: SolicitudTimbraXML has no field \"Rfc\" (its fields: ComprobanteXML, RFC, Token, "
            "TransaccionID)");
  EXPECT_EQ(
      contractError([&] {
        serializeRequest(asignacion, Value::record("SolicitudAsignacionTimbres", {{"TransaccionID", Value::int64(1)}}));
      }),
      "SolicitudAsignacionTimbres: SolicitudAsignacionTimbres has no field \"TransaccionID\" (its fields: RFC, "
      "TimbresAsignar, Token, TransaccionId)");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"uuids", Value::list()}}));
            }),
            "cancelaCFDI: cancelaCFDI has no parameter \"uuids\"");
}

TEST_F(Contract, WrongKindsAndTypes) {
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"TransaccionID", Value::text("1")}}));
            }),
            "SolicitudTimbraXML/TransaccionID: expected int64, got text");
  EXPECT_EQ(contractError([&] { serializeRequest(timbra, Value::record("SolicitudCancelaTimbrado")); }),
            "SolicitudTimbraXML: expected a SolicitudTimbraXML record, got a SolicitudCancelaTimbrado record");
  EXPECT_EQ(contractError([&] {
              serializeRequest(
                  timbra, Value::record("SolicitudTimbraXML", {{"ComprobanteXML", Value::record("InformacionQR")}}));
            }),
            "SolicitudTimbraXML/ComprobanteXML: expected a ComprobanteXML record, got a InformacionQR record");
  EXPECT_EQ(contractError([&] { serializeRequest(timbra, Value::text("x")); }),
            "SolicitudTimbraXML: expected a SolicitudTimbraXML record, got text");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"UUIDS", Value::text("one")}}));
            }),
            "cancelaCFDI/UUIDS: expected a list, got text");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"UUIDS", Value::list({Value::int32(1)})}}));
            }),
            "cancelaCFDI/UUIDS[0]: expected text, got int32");
  EXPECT_EQ(contractError([&] { serializeRequest(cancela, Value::record("getXML")); }),
            "cancelaCFDI: expected the parameters of cancelaCFDI, got a getXML record");
}

TEST_F(Contract, Int32RangeOnTheWayOut) {
  EXPECT_EQ(
      contractError([&] {
        serializeResponse(asignacion,
                          Value::record("RespuestaAsignacionTimbres", {{"SaldoNuevo", Value::int64(2147483648LL)}}));
      }),
      "RespuestaAsignacionTimbres/SaldoNuevo: 2147483648 does not fit the int32 field (-2147483648 to 2147483647)");
  EXPECT_NO_THROW(serializeResponse(
      asignacion, Value::record("RespuestaAsignacionTimbres", {{"SaldoAnterior", Value::int32(-1)}})));
}

TEST_F(Contract, TextsXmlCannotCarry) {
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"RFC", Value::text("caf\xE9")}}));
            }),
            "SolicitudTimbraXML/RFC: the text is not valid UTF-8");
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"Token", Value::text("a\x01z")}}));
            }),
            "SolicitudTimbraXML/Token: the text holds the control character U+0001, which XML cannot carry");
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"Token", Value::text("\xEF\xBF\xBF")}}));
            }),
            "SolicitudTimbraXML/Token: the text holds U+FFFF, which XML cannot carry");
}

TEST_F(Contract, InvalidDateTime) {
  DateTime d;
  d.month = 2;
  d.day = 30;
  const OperationInfo& avisos = operation("Clientes", "AvisosNuevos");
  EXPECT_EQ(contractError([&] {
              serializeResponse(
                  avisos, Value::record(
                              "RespuestaAvisosNuevos",
                              {{"Avisos", Value::list({Value::record("Aviso", {{"Vigencia", Value::dateTime(d)}})})}}));
            }),
            "RespuestaAvisosNuevos/Avisos[0]/Vigencia: invalid date-time: the day does not exist in that month");
}

TEST_F(Contract, FaultDetailsMustBeTheServicesFaults) {
  Fault fault;
  fault.detail = Value::record("FallaValidacion");
  EXPECT_EQ(
      contractError([&] { serializeFault(operation("Seguridad", "ObtenerToken"), fault); }),
      "Fault/detail: \"FallaValidacion\" is not a fault record of the service Seguridad (FallaServicio, FallaSesion)");
  fault.detail = Value::record("SifeiException");
  EXPECT_THROW(serializeFault(timbra, fault), Error);
  fault.detail = Value::record("");
  EXPECT_THROW(serializeFault(timbra, fault), Error);
  fault.detail = {};
  fault.faultCode = "s:Client";
  EXPECT_EQ(contractError([&] { serializeFault(timbra, fault); }), "Fault/faultcode: \"s:Client\" is not a local name");
}

TEST_F(Contract, ValueAccessorsCheckTheKind) {
  EXPECT_EQ(contractError([] { Value::text("x").asInt64(); }), "the value is text, not int64");
  EXPECT_EQ(contractError([] { Value().asText(); }), "the value is absent, not text");
  EXPECT_EQ(Value::int32(5).asInt64(), 5);
  EXPECT_TRUE(Value::record("R").get("missing").isAbsent());
}

TEST_F(Contract, UnregisteredOperationDescriptors) {
  OperationInfo loose;
  loose.name = "Suelta";
  EXPECT_EQ(contractError([&] { serializeRequest(loose, Value::record("")); }),
            "the operation Suelta is not a registered operation");
}

}  // namespace
}  // namespace fe::stamping
