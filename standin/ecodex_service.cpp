// The Ecodex contract as the stand-in answers it: tokens from Seguridad.ObtenerToken checked on
// every other call (as the provider's guide derives them), TimbraXML and SellaTimbraXML's answer,
// ObtenerTimbrado and EstatusTimbrado by TransaccionOriginal or UUID, ObtenerQRTimbrado by UUID
// (the QR of the stamp's printed expression), Clientes.EstatusCuenta.
#include "common/base64.h"
#include "common/error.h"
#include "sealing/openssl_support.h"
#include "services/ecodex_client.h"
#include "services/status_client.h"
#include "stamping/envelope.h"
#include "stamping/registry.h"
#include "standin/qr_png.h"
#include "standin/services.h"

#include <openssl/rand.h>

#include <mutex>
#include <set>

namespace fe::standin {
namespace {

using stamping::Value;

// The stand-in's own codes where the contract leaves them to the provider.
constexpr int kNotFound = 802;
constexpr int kUnknownOperation = 900;

struct Tokens {
  std::mutex mutex;
  std::set<std::string> valid;
};
Tokens& tokens() {
  static Tokens instance;
  return instance;
}

HttpAnswer fault(const stamping::OperationInfo& operation, const char* record, Value detail, const std::string& text) {
  stamping::Fault f;
  f.faultCode = "Client";
  f.faultString = text;
  f.detailType = record;
  f.detail = std::move(detail);
  return {500, stamping::serializeFault(operation, f)};
}

HttpAnswer validationFault(const stamping::OperationInfo& operation, const std::string& rfc, const Refusal& refusal) {
  const bool account = refusal.code == "1100";
  const int number = std::atoi(refusal.code.c_str());
  if (account)
    return fault(operation, "FallaServicio",
                 Value::record("FallaServicio", {{"RFC", Value::text(rfc)},
                                                 {"Numero", Value::int32(number)},
                                                 {"Descripcion", Value::text(refusal.description)}}),
                 refusal.description);
  return fault(
      operation, "FallaValidacion",
      Value::record("FallaValidacion", {{"RFC", Value::text(rfc)},
                                        {"Numero", Value::int32(number)},
                                        {"Descripcion", Value::text(refusal.description)},
                                        {"Nodo", Value::text(refusal.node)},
                                        {"Sugerencia", Value::text("Corrija el comprobante y vuelva a enviarlo.")}}),
      refusal.description);
}

HttpAnswer sessionFault(const stamping::OperationInfo& operation, const std::string& rfc) {
  return fault(operation, "FallaSesion",
               Value::record("FallaSesion", {{"RFC", Value::text(rfc)},
                                             {"Estatus", Value::int32(401)},
                                             {"Descripcion", Value::text("El token no es válido.")}}),
               "El token no es válido.");
}

std::string textOf(const Value& record, std::string_view field) {
  const Value& value = record.get(field);
  return value.kind() == stamping::ValueKind::Text ? value.asText() : std::string();
}

std::int64_t numberOf(const Value& record, std::string_view field) {
  const Value& value = record.get(field);
  return value.isAbsent() ? 0 : value.asInt64();
}

Value withDocument(const char* type, const std::string& xml, std::int64_t transactionId) {
  return Value::record(type, {{"ComprobanteXML", Value::record("", {{"DatosXML", Value::text(xml)}})},
                              {"TransaccionID", Value::int64(transactionId)}});
}

std::optional<StoredStamp> lookup(const Stamper& stamper, const Value& request) {
  if (const std::string uuid = textOf(request, "UUID"); !uuid.empty()) return stamper.byUuid(uuid);
  return stamper.byTransaction(numberOf(request, "TransaccionOriginal"));
}

}  // namespace

HttpAnswer answerEcodex(const HttpRequest& request, Stamper& stamper, Behaviour& behaviour) {
  stamping::RegisterAll();
  const std::string prefix = "/ecodex";
  const std::string_view service =
      services::ecodexServiceAt(request.path.rfind(prefix, 0) == 0 ? request.path.substr(prefix.size()) : "");
  const stamping::InterfaceInfo* contract = stamping::findInterface(service);
  if (!contract) return {404, ""};
  std::string action = request.headers.count("soapaction") ? request.headers.at("soapaction") : "";
  if (action.size() >= 2 && action.front() == '"') action = action.substr(1, action.size() - 2);
  const stamping::OperationInfo* operation = nullptr;
  for (const auto& candidate : contract->operations)
    if (candidate.soapAction == action) operation = &candidate;
  if (!operation) return {404, ""};

  Value in;
  try {
    in = stamping::parseRequest(*operation, request.body);
  } catch (const Error& e) {
    return fault(*operation, "FallaServicio",
                 Value::record("FallaServicio", {{"Numero", Value::int32(kUnknownOperation)},
                                                 {"Descripcion", Value::text(e.message())}}),
                 e.message());
  }
  const std::string rfc = textOf(in, "RFC");
  const std::int64_t transactionId = numberOf(in, "TransaccionID");

  if (operation->name == "ObtenerToken") {
    unsigned char random[16];
    RAND_bytes(random, sizeof random);
    const std::string serviceToken = encodeBase64(std::string_view(reinterpret_cast<char*>(random), 16));
    {
      std::lock_guard lock(tokens().mutex);
      tokens().valid.insert(services::ecodexSessionToken(behaviour.ecodexIntegrator, serviceToken));
    }
    return {200,
            stamping::serializeResponse(
                *operation, Value::record("RespuestaObtenerToken", {{"Token", Value::text(serviceToken)},
                                                                    {"TransaccionID", Value::int64(transactionId)}}))};
  }
  {
    std::lock_guard lock(tokens().mutex);
    if (behaviour.refuseTokens || !tokens().valid.count(textOf(in, "Token"))) return sessionFault(*operation, rfc);
  }

  if (operation->name == "TimbraXML" || operation->name == "SellaTimbraXML") {
    const std::string xml = textOf(in.get("ComprobanteXML"), "DatosXML");
    const StampResult result = stamper.stamp(xml, transactionId);
    if (result.refusal) return validationFault(*operation, rfc, *result.refusal);
    const AfterStamp after = takeAfterStamp(behaviour);
    HttpAnswer answer{200, stamping::serializeResponse(
                               *operation, withDocument(operation->name == "TimbraXML" ? "RespuestaTimbraXML"
                                                                                       : "RespuestaSellaTimbraXML",
                                                        result.stampedXml, transactionId))};
    answer.dropConnection = after.drop;
    answer.stallMilliseconds = after.stallMilliseconds;
    return answer;
  }
  auto notFound = [&] {
    return fault(
        *operation, "FallaServicio",
        Value::record("FallaServicio", {{"RFC", Value::text(rfc)},
                                        {"Numero", Value::int32(kNotFound)},
                                        {"Descripcion", Value::text("No existe un timbre para la consulta.")}}),
        "No existe un timbre para la consulta.");
  };
  if (operation->name == "ObtenerTimbrado") {
    const auto found = lookup(stamper, in);
    if (!found) return notFound();
    return {200, stamping::serializeResponse(*operation,
                                             withDocument("RespuestaObtenerTimbrado", found->xml, transactionId))};
  }
  if (operation->name == "ObtenerQRTimbrado") {
    const auto found = lookup(stamper, in);
    if (!found) return notFound();
    const std::string png = qrPng(services::printedExpression(found->xml, "el comprobante timbrado"));
    return {200,
            stamping::serializeResponse(
                *operation,
                Value::record(
                    "RespuestaObtenerQRTimbrado",
                    {{"QR", Value::record("", {{"Imagen", Value::bytes(stamping::Bytes(png.begin(), png.end()))}})},
                     {"TransaccionID", Value::int64(transactionId)}}))};
  }
  if (operation->name == "EstatusTimbrado") {
    const auto found = lookup(stamper, in);
    if (!found) return notFound();
    return {200,
            stamping::serializeResponse(
                *operation,
                Value::record(
                    "RespuestaEstatusTimbrado",
                    {{"Estatus",
                      Value::record("", {{"UUID", Value::text(textOf(in, "UUID"))},
                                         {"Codigo", Value::text(found->cancelled ? "201" : "100")},
                                         {"Descripcion", Value::text(found->cancelled ? "Cancelado" : "Timbrado")}})},
                     {"TransaccionID", Value::int64(transactionId)}}))};
  }
  if (operation->name == "EstatusCuenta") {
    const long left = stamper.stampsLeft();
    return {200, stamping::serializeResponse(
                     *operation,
                     Value::record("RespuestaEstatusCuenta",
                                   {{"Estatus",
                                     Value::record("", {{"RFC", Value::text(rfc)},
                                                        {"Codigo", Value::text("100")},
                                                        {"Descripcion", Value::text("Cuenta de prueba")},
                                                        {"TimbresAsignados",
                                                         Value::int32(static_cast<int>(left + stamper.stampsMade()))},
                                                        {"TimbresDisponibles", Value::int32(static_cast<int>(left))}})},
                                    {"TransaccionID", Value::int64(transactionId)}}))};
  }
  return fault(
      *operation, "FallaServicio",
      Value::record("FallaServicio",
                    {{"Numero", Value::int32(kUnknownOperation)},
                     {"Descripcion", Value::text("El servicio de prueba no atiende " + operation->name + ".")}}),
      "Operación no disponible en el servicio de prueba.");
}

}  // namespace fe::standin
