#pragma once
// What every libcurl client of ours does alike (the stamping services' HTTPS, delivery's SMTP and
// file uploads): libcurl initialised once per process, and each transfer set up with the peer's
// certificate and host name checked, only the protocols the caller speaks, and time limits.
// Built as its own library (fe_curl) so that fe_common does not bring libcurl to every program.
#include <curl/curl.h>

#include <string>

namespace fe {

// A new easy handle, libcurl initialised first; null when libcurl cannot make one.
CURL* newCurlHandle();

struct CurlPolicy {
  const char* protocols;       // CURLOPT_PROTOCOLS_STR: "https,http", "smtp,smtps", ...
  std::string caFile;          // certificates to check the peer against; empty: the system's store
  long connectTimeoutSeconds;  // to connect
  long totalTimeoutSeconds;    // for the whole of each transfer
};

// Sets the options `policy` gives, and no signals (timeouts without SIGALRM: workers are threads).
void applyCurlPolicy(CURL* curl, const CurlPolicy& policy);

}  // namespace fe
