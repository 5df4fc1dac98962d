#pragma once
// One SOAP 1.1 call of a registered operation: the envelope stamping/ writes, POSTed with its
// SOAPAction, the reply read back through parseResponse. A SOAP fault becomes a ServiceError
// (Refused) carrying the provider's own code and text; an HTTP error without a fault, or a reply
// the contract does not describe, becomes one too, naming the service and the address.
#include "services/http_transport.h"
#include "stamping/contracts.h"
#include "stamping/envelope.h"
#include "stamping/namespaces.h"
#include "stamping/value.h"

namespace fe::services {

// The call, with a SOAP fault handed back in the response instead of raised (for the callers that
// read a fault's detail); transport, HTTP and contract failures still raise.
stamping::Response exchange(HttpTransport& transport, const Endpoint& endpoint, const stamping::OperationInfo& operation,
                            const stamping::Value& request, const stamping::Settings& contractSettings = {});

// Raises the ServiceError (Refused) for a fault of `operation` answered by `endpoint`.
[[noreturn]] void raiseFault(const Endpoint& endpoint, const stamping::OperationInfo& operation,
                             const stamping::Fault& fault);

stamping::Value callOperation(HttpTransport& transport, const Endpoint& endpoint,
                              const stamping::OperationInfo& operation, const stamping::Value& request,
                              const stamping::Settings& contractSettings = {});

// The provider's code and text of a fault's detail ("FallaValidacion 301", "Descripcion ..."),
// for the error text and for the callers that act on a code.
struct FaultSummary {
  std::string code;  // "301"; for a session fault "FallaSesion 401"; empty when there is none
  std::string text;
};
FaultSummary summarizeFault(const stamping::Fault& fault);

}  // namespace fe::services
