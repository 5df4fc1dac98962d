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
            "SolicitudTimbraXML: SolicitudTimbraXML no tiene el campo \"Rfc\" (sus campos: ComprobanteXML, RFC, Token, "
            "TransaccionID)");
  EXPECT_EQ(
      contractError([&] {
        serializeRequest(asignacion, Value::record("SolicitudAsignacionTimbres", {{"TransaccionID", Value::int64(1)}}));
      }),
      "SolicitudAsignacionTimbres: SolicitudAsignacionTimbres no tiene el campo \"TransaccionID\" (sus campos: RFC, "
      "TimbresAsignar, Token, TransaccionId)");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"uuids", Value::list()}}));
            }),
            "cancelaCFDI: cancelaCFDI no tiene el parámetro \"uuids\"");
}

TEST_F(Contract, WrongKindsAndTypes) {
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"TransaccionID", Value::text("1")}}));
            }),
            "SolicitudTimbraXML/TransaccionID: se esperaba int64; se recibió text");
  EXPECT_EQ(contractError([&] { serializeRequest(timbra, Value::record("SolicitudCancelaTimbrado")); }),
            "SolicitudTimbraXML: se esperaba un registro SolicitudTimbraXML; se recibió un registro "
            "SolicitudCancelaTimbrado");
  EXPECT_EQ(contractError([&] {
              serializeRequest(
                  timbra, Value::record("SolicitudTimbraXML", {{"ComprobanteXML", Value::record("InformacionQR")}}));
            }),
            "SolicitudTimbraXML/ComprobanteXML: se esperaba un registro ComprobanteXML; se recibió un registro "
            "InformacionQR");
  EXPECT_EQ(contractError([&] { serializeRequest(timbra, Value::text("x")); }),
            "SolicitudTimbraXML: se esperaba un registro SolicitudTimbraXML; se recibió text");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"UUIDS", Value::text("one")}}));
            }),
            "cancelaCFDI/UUIDS: se esperaba una lista; se recibió text");
  EXPECT_EQ(contractError([&] {
              serializeRequest(cancela, Value::record("cancelaCFDI", {{"UUIDS", Value::list({Value::int32(1)})}}));
            }),
            "cancelaCFDI/UUIDS[0]: se esperaba text; se recibió int32");
  EXPECT_EQ(contractError([&] { serializeRequest(cancela, Value::record("getXML")); }),
            "cancelaCFDI: se esperaban los parámetros de cancelaCFDI; se recibió un registro getXML");
}

TEST_F(Contract, Int32RangeOnTheWayOut) {
  EXPECT_EQ(
      contractError([&] {
        serializeResponse(asignacion,
                          Value::record("RespuestaAsignacionTimbres", {{"SaldoNuevo", Value::int64(2147483648LL)}}));
      }),
      "RespuestaAsignacionTimbres/SaldoNuevo: 2147483648 no cabe en el campo int32 (-2147483648 a 2147483647)");
  EXPECT_NO_THROW(serializeResponse(
      asignacion, Value::record("RespuestaAsignacionTimbres", {{"SaldoAnterior", Value::int32(-1)}})));
}

TEST_F(Contract, TextsXmlCannotCarry) {
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"RFC", Value::text("caf\xE9")}}));
            }),
            "SolicitudTimbraXML/RFC: el texto no es UTF-8 válido");
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"Token", Value::text("a\x01z")}}));
            }),
            "SolicitudTimbraXML/Token: el texto tiene el carácter de control U+0001, que XML no puede llevar");
  EXPECT_EQ(contractError([&] {
              serializeRequest(timbra, Value::record("SolicitudTimbraXML", {{"Token", Value::text("\xEF\xBF\xBF")}}));
            }),
            "SolicitudTimbraXML/Token: el texto tiene U+FFFF, que XML no puede llevar");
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
            "RespuestaAvisosNuevos/Avisos[0]/Vigencia: fecha y hora no válida: el día no existe en ese mes");
}

TEST_F(Contract, FaultDetailsMustBeTheServicesFaults) {
  Fault fault;
  fault.detail = Value::record("FallaValidacion");
  EXPECT_EQ(contractError([&] { serializeFault(operation("Seguridad", "ObtenerToken"), fault); }),
            "Fault/detail: \"FallaValidacion\" no es un registro de fallo del servicio Seguridad (FallaServicio, "
            "FallaSesion)");
  fault.detail = Value::record("SifeiException");
  EXPECT_THROW(serializeFault(timbra, fault), Error);
  fault.detail = Value::record("");
  EXPECT_THROW(serializeFault(timbra, fault), Error);
  fault.detail = {};
  fault.faultCode = "s:Client";
  EXPECT_EQ(contractError([&] { serializeFault(timbra, fault); }),
            "Fault/faultcode: \"s:Client\" no es un nombre local");
}

TEST_F(Contract, ValueAccessorsCheckTheKind) {
  EXPECT_EQ(contractError([] { Value::text("x").asInt64(); }), "el valor es text, no int64");
  EXPECT_EQ(contractError([] { Value().asText(); }), "el valor es absent, no text");
  EXPECT_EQ(Value::int32(5).asInt64(), 5);
  EXPECT_TRUE(Value::record("R").get("missing").isAbsent());
}

TEST_F(Contract, UnregisteredOperationDescriptors) {
  OperationInfo loose;
  loose.name = "Suelta";
  EXPECT_EQ(contractError([&] { serializeRequest(loose, Value::record("")); }),
            "la operación Suelta no es una operación registrada");
}

}  // namespace
}  // namespace fe::stamping
