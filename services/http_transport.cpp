#include "services/http_transport.h"

#include "common/curl_handle.h"
#include "services/service_error.h"

#include <curl/curl.h>

namespace fe::services {
namespace {

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

bool isTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void raiseTransferFailure(const Endpoint& endpoint, CURLcode code, bool requestSent, const char* detail) {
  const std::string where = endpoint.service + " (" + endpoint.url + ")";
  const std::string why = std::string(" [") + (detail && *detail ? detail : curl_easy_strerror(code)) + "]";
  if (isTlsFailure(code))
    throw ServiceError(Failure::Tls, "No se pudo establecer una conexión segura con " + where +
                                         ": el certificado del servicio no se pudo verificar o el saludo TLS falló" +
                                         why + ".");
  if (code == CURLE_OPERATION_TIMEDOUT)
    throw requestSent
        ? ServiceError(Failure::Timeout,
                       "El servicio " + where + " no respondió a tiempo; la solicitud ya se había enviado" + why + ".")
        : ServiceError(Failure::Connect, "No se pudo conectar a tiempo con " + where + why + ".");
  if (requestSent && code != CURLE_COULDNT_CONNECT && code != CURLE_COULDNT_RESOLVE_HOST &&
      code != CURLE_COULDNT_RESOLVE_PROXY)
    throw ServiceError(Failure::Lost,
                       "Se perdió la conexión con " + where + " después de enviar la solicitud" + why + ".");
  throw ServiceError(Failure::Connect, "No se pudo conectar con " + where + why + ".");
}

}  // namespace

struct HttpTransport::Handle {
  CURL* curl = nullptr;
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

HttpTransport::HttpTransport(TransportSettings settings) : settings_(std::move(settings)), handle_(new Handle) {
  handle_->curl = newCurlHandle();
  if (!handle_->curl) raise(kind::EOutOfMemory, "No se pudo preparar el cliente HTTP.");
}

HttpTransport::~HttpTransport() = default;

HttpReply HttpTransport::postSoap(const Endpoint& endpoint, const std::string& soapAction,
                                  const std::string& envelope) {
  CURL* curl = handle_->curl;
  // Options are set on every call: the handle keeps its connection and TLS session between calls
  // whatever the options, and setting them all again leaves nothing from a previous address.
  curl_easy_reset(curl);
  HttpReply reply;
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, endpoint.url.c_str());
  applyCurlPolicy(curl,
                  {"https,http", settings_.caFile, settings_.connectTimeoutSeconds, settings_.totalTimeoutSeconds});
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
  curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a SOAP POST is never redirected silently
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, ("SOAPAction: \"" + soapAction + "\"").c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (code != CURLE_OK) {
    long requestSize = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestSize);
    raiseTransferFailure(endpoint, code, requestSize > 0, errorText);
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace fe::services
