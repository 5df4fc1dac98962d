#pragma once
// The error of a stamping or status service. Its kind is EStampError wherever it comes from;
// `failure` tells the caller what happened, which decides whether the document may already be
// stamped (the request may have arrived) and whether asking again makes sense.
#include "common/error.h"

#include <string>

namespace fe::kind {
inline constexpr const char* EStampError = "EStampError";
}  // namespace fe::kind

namespace fe::services {

enum class Failure {
  Refused,     // the service answered with a fault or refused the document (nothing stamped)
  Connect,     // no connection was made (name, refused, unreachable): the request never left
  Tls,         // the TLS handshake or the certificate check failed: the request never left
  Http,        // an HTTP status other than 200 without a SOAP fault
  Timeout,     // no whole answer in time: the service may have stamped
  Lost,        // the connection broke after the request was sent: the service may have stamped
  Malformed,   // an answer that is not what the contract says
  Local,       // our own check refused the answer or the request (settings, reply check)
};

class ServiceError : public Error {
 public:
  ServiceError(Failure failure, std::string message, std::string providerCode = {})
      : Error(kind::EStampError, std::move(message)), failure_(failure), providerCode_(std::move(providerCode)) {}
  Failure failure() const { return failure_; }
  // The provider's own code of a fault ("301", "FallaSesion 401"); empty for other failures.
  const std::string& providerCode() const { return providerCode_; }
  // True when the request may have reached the service and been carried out.
  bool mayHaveArrived() const { return failure_ == Failure::Timeout || failure_ == Failure::Lost; }

 private:
  Failure failure_;
  std::string providerCode_;
};

}  // namespace fe::services
