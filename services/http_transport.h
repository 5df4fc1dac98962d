#pragma once
// HTTPS POST over libcurl for the stamping and status services. One transport is one kept-alive
// connection (libcurl's easy handle keeps it and the TLS session between calls), so a worker
// that owns one transport makes one full TLS handshake for all its documents. Not thread-safe:
// one transport per thread.
//
// Certificate verification is always on: the system's CA store, plus `caFile` when a private
// test service needs one. The standard proxy variables (https_proxy, no_proxy...) apply.
#include <memory>
#include <string>

namespace fe::services {

struct TransportSettings {
  std::string caFile;           // extra CA bundle (PEM); empty: the system's store only
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 60;
};

struct HttpReply {
  long status = 0;
  std::string body;
};

// Where a call goes, for requests and for error texts ("Ecodex Timbrado", "https://...").
struct Endpoint {
  std::string service;
  std::string url;
};

class HttpTransport {
 public:
  explicit HttpTransport(TransportSettings settings);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // POSTs a SOAP 1.1 envelope with its SOAPAction. Any HTTP status comes back as a reply (a SOAP
  // fault travels with 500); a transfer that fails raises ServiceError (Connect, Tls, Timeout or
  // Lost) naming the service and the address.
  HttpReply postSoap(const Endpoint& endpoint, const std::string& soapAction, const std::string& envelope);

  const TransportSettings& settings() const { return settings_; }

 private:
  struct Handle;
  TransportSettings settings_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace fe::services
