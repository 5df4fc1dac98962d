#pragma once
// A stamping service as the rest of the product sees it: a sealed CFDI in, the stamped CFDI out,
// checked (stamped_reply.h) before anyone saves it. One client per worker: it owns the worker's
// kept-alive connection and, for Ecodex, the cached token.
#include "services/http_transport.h"
#include "services/stamping_settings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fe::services {

struct AccountStatus {
  std::string rfc;
  std::string code;
  std::string description;
  long stampsAssigned = -1;  // -1 when the service does not say
  long stampsLeft = -1;
};

class StampingClient {
 public:
  virtual ~StampingClient() = default;
  virtual const char* name() const = 0;
  // The stamped CFDI (UTF-8 text) for a CFDI we sealed. `transactionId` identifies the request:
  // after a timeout or a lost connection the client asks the service for the outcome of that
  // same transaction before sending the document again, and never stamps it twice where the
  // service lets it know. `mayBeStamped` says that an earlier run sent this document under this
  // TransaccionID and did not learn the outcome: the client asks first. Raises ServiceError.
  virtual std::string stamp(const std::string& sealedXml, std::int64_t transactionId, bool mayBeStamped = false) = 0;
  // Cancels a stamped CFDI with the tax authority's signed cancellation request (cancellation.h);
  // returns the service's acknowledgement. Raises ServiceError when the service cannot.
  virtual std::string cancel(const std::string& signedRequest, const std::string& uuid) = 0;
  // What the account has left; raises ServiceError when the service does not tell.
  virtual AccountStatus account(const std::string& rfc) = 0;
  // The stamped CFDI the service keeps under `uuid`, unchecked (stamped_reply.h checks it);
  // `rfc` is the issuer's, which some services ask for. Raises ServiceError.
  virtual std::string fetch(const std::string& uuid, const std::string& rfc) = 0;
  // The PNG image of the QR code the service made for the stamp `uuid`; raises ServiceError when
  // the service has no such operation.
  virtual std::string qrImage(const std::string& uuid, const std::string& rfc) = 0;
};

std::unique_ptr<StampingClient> makeStampingClient(const StampingSettings& settings, const Credentials& credentials,
                                                   HttpTransport& transport);

// The issuer's RFC (Emisor/@Rfc) of a CFDI, which the services take beside the document.
std::string issuerRfc(const std::string& xml);

}  // namespace fe::services
