#include "delivery/server_url.h"

#include "common/error.h"
#include "delivery/delivery_error.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace fe::delivery {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::string part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return {};
  std::unique_ptr<char, CurlTextDeleter> text(raw);
  return text.get();
}

}  // namespace

std::string ServerUrl::origin() const {
  return scheme + "://" + (user.empty() ? "" : percentEncode(user) + "@") + host + (port.empty() ? "" : ":" + port);
}

ServerUrl parseServerUrl(const std::string& url, const std::string& setting) {
  // The URL is never repeated in these messages: it may hold the password we refuse.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    raise(kind::EDeliveryError, "La dirección del servidor en " + setting +
                                    " no es válida: escriba esquema://servidor[:puerto]/carpeta.");
  char* password = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_PASSWORD, &password, 0) == CURLUE_OK && password) {
    curl_free(password);
    raise(kind::EDeliveryError, "La dirección del servidor en " + setting +
                                    " lleva una contraseña (usuario:contraseña@); quítela y póngala en un archivo de "
                                    "contraseña o en la variable de entorno.");
  }
  ServerUrl server;
  server.scheme = part(parsed.get(), CURLUPART_SCHEME);
  for (char& c : server.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  server.user = percentDecode(part(parsed.get(), CURLUPART_USER));
  server.host = part(parsed.get(), CURLUPART_HOST);
  server.port = part(parsed.get(), CURLUPART_PORT);
  server.path = part(parsed.get(), CURLUPART_PATH);
  if (server.host.empty()) raise(kind::EDeliveryError, "La dirección del servidor en " + setting + " no nombra un servidor.");
  if (server.path.empty()) server.path = "/";
  return server;
}

std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string percentDecode(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace fe::delivery
