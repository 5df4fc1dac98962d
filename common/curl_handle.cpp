#include "common/curl_handle.h"

#include <mutex>

namespace fe {

CURL* newCurlHandle() {
  // curl_global_init is not thread-safe in every build; once per process, never cleaned up, since
  // other threads may still hold handles when the library goes.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return curl_easy_init();
}

void applyCurlPolicy(CURL* curl, const CurlPolicy& policy) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, policy.protocols);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!policy.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, policy.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, policy.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, policy.totalTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace fe
