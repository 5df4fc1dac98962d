#include "services/soap_call.h"

#include "services/service_error.h"
#include "stamping/envelope.h"

namespace fe::services {
namespace {

using stamping::Value;
using stamping::ValueKind;

std::string fieldText(const Value& record, std::string_view name) {
  const Value& value = record.get(name);
  switch (value.kind()) {
    case ValueKind::Text:
      return value.asText();
    case ValueKind::Int32:
    case ValueKind::Int64:
      return std::to_string(value.asInt64());
    default:
      return {};
  }
}

// Which field of each fault record holds the code, and which add to the text.
struct FaultFields {
  std::string_view record;
  std::string_view code;
  std::vector<std::string_view> text;
};

const FaultFields kFaultFields[] = {
    {"FallaValidacion", "Numero", {"Descripcion", "Nodo", "Sugerencia"}},
    {"FallaSesion", "Estatus", {"Descripcion"}},
    {"FallaServicio", "Numero", {"Descripcion", "Evento"}},
    {"SifeiException", "codigo", {"error", "message_"}},
};

std::string baseRecord(const std::string& detailType) {
  // Element classes ("FallaValidacion2") read back under their base's fields.
  return !detailType.empty() && detailType.back() == '2' ? detailType.substr(0, detailType.size() - 1) : detailType;
}

}  // namespace

FaultSummary summarizeFault(const stamping::Fault& fault) {
  FaultSummary summary;
  const std::string record = baseRecord(fault.detailType);
  for (const auto& fields : kFaultFields) {
    if (record != fields.record) continue;
    summary.code = fieldText(fault.detail, fields.code);
    if (record == "FallaSesion") summary.code = "FallaSesion " + summary.code;
    for (auto name : fields.text) {
      std::string part = fieldText(fault.detail, name);
      if (part.empty()) continue;
      if (!summary.text.empty()) summary.text += "; ";
      summary.text += (name == fields.text.front() ? "" : std::string(name) + ": ") + part;
    }
  }
  if (summary.text.empty()) summary.text = fault.faultString;
  return summary;
}

stamping::Response exchange(HttpTransport& transport, const Endpoint& endpoint,
                            const stamping::OperationInfo& operation, const Value& request,
                            const stamping::Settings& contractSettings) {
  const stamping::Envelope envelope = stamping::serializeRequest(operation, request, contractSettings);
  const HttpReply reply = transport.postSoap(endpoint, envelope.soapAction, envelope.text);
  const std::string where = endpoint.service + " (" + endpoint.url + ")";
  auto httpError = [&] {
    return ServiceError(Failure::Http, "El servicio " + where + " respondió con el estado HTTP " +
                                           std::to_string(reply.status) + " a " + operation.name + ".");
  };
  stamping::Response response;
  try {
    response = stamping::parseResponse(operation, reply.body, contractSettings);
  } catch (const Error& e) {
    if (reply.status != 200) throw httpError();
    throw ServiceError(Failure::Malformed,
                       "La respuesta de " + where + " a " + operation.name + " no es la del contrato: " + e.message());
  }
  if (!response.isFault() && reply.status != 200) throw httpError();
  return response;
}

void raiseFault(const Endpoint& endpoint, const stamping::OperationInfo& operation, const stamping::Fault& fault) {
  const FaultSummary summary = summarizeFault(fault);
  const std::string record = baseRecord(fault.detailType);
  throw ServiceError(Failure::Refused,
                     endpoint.service + " (" + endpoint.url + ") rechazó " + operation.name + ": " +
                         (record.empty() ? "falla" : record) +
                         (summary.code.empty() || record == "FallaSesion" ? "" : " " + summary.code) + ": " +
                         summary.text,
                     summary.code);
}

Value callOperation(HttpTransport& transport, const Endpoint& endpoint, const stamping::OperationInfo& operation,
                    const Value& request, const stamping::Settings& contractSettings) {
  stamping::Response response = exchange(transport, endpoint, operation, request, contractSettings);
  if (response.isFault()) raiseFault(endpoint, operation, *response.fault);
  return response.result;
}

}  // namespace fe::services
