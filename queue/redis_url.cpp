#include "queue/redis_url.h"

#include "common/error.h"

#include <charconv>

namespace fe::queue {
namespace {

constexpr std::string_view kScheme = "redis://";

int parseNumber(std::string_view text, int low, int high, const char* what, const std::string& shown) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    fe::raise(fe::kind::Exception, "URL de Redis no válida (" + std::string(what) + "): " + shown);
  return value;
}

}  // namespace

std::string RedisUrl::displayText() const {
  std::string text(kScheme);
  if (!username.empty() || !password.empty()) text += username + (password.empty() ? "" : ":***") + "@";
  text += (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
  return text + "/" + std::to_string(database);
}

RedisUrl parseRedisUrl(const std::string& url) {
  RedisUrl parsed;
  std::string_view rest(url);
  if (rest.substr(0, kScheme.size()) != kScheme)
    fe::raise(fe::kind::Exception, "URL de Redis no válida (se espera redis://host:puerto/base)");
  rest.remove_prefix(kScheme.size());
  // From here on errors show the address without its credentials.
  std::string shown(kScheme);
  if (size_t at = rest.rfind('@'); at != std::string_view::npos) {
    std::string_view credentials = rest.substr(0, at);
    rest.remove_prefix(at + 1);
    size_t colon = credentials.find(':');
    parsed.username = std::string(credentials.substr(0, colon));
    if (colon != std::string_view::npos) parsed.password = std::string(credentials.substr(colon + 1));
    shown += "***@";
  }
  shown += std::string(rest);
  std::string_view hostPort = rest.substr(0, rest.find('/'));
  if (size_t slash = rest.find('/'); slash != std::string_view::npos && slash + 1 < rest.size())
    parsed.database = parseNumber(rest.substr(slash + 1), 0, 1 << 20, "base de datos", shown);
  std::string_view port;
  if (!hostPort.empty() && hostPort.front() == '[') {  // [IPv6]:port
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos) fe::raise(fe::kind::Exception, "URL de Redis no válida (host): " + shown);
    parsed.host = std::string(hostPort.substr(1, close - 1));
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') fe::raise(fe::kind::Exception, "URL de Redis no válida (puerto): " + shown);
      port = hostPort.substr(close + 2);
      if (port.empty()) fe::raise(fe::kind::Exception, "URL de Redis no válida (puerto): " + shown);
    }
  } else {
    size_t colon = hostPort.find(':');
    parsed.host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = hostPort.substr(colon + 1);
      if (port.empty()) fe::raise(fe::kind::Exception, "URL de Redis no válida (puerto): " + shown);
    }
  }
  if (parsed.host.empty()) fe::raise(fe::kind::Exception, "URL de Redis no válida (host): " + shown);
  if (!port.empty()) parsed.port = parseNumber(port, 1, 65535, "puerto", shown);
  return parsed;
}

}  // namespace fe::queue
