#include "standin/tls_server.h"

#include "common/error.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fe::standin {
namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 32u << 20;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trim(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t");
  const size_t to = text.find_last_not_of(" \t\r");
  return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

// Reads one request; false when the peer closed or sent something that is not one.
bool readRequest(SSL* ssl, std::string& pending, HttpRequest& request) {
  char buffer[16384];
  size_t headerEnd;
  while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    if (pending.size() > kMaxHeaderBytes) return false;
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
  }
  request = {};
  const std::string head = pending.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t space1 = requestLine.find(' ');
  const size_t space2 = requestLine.find(' ', space1 + 1);
  if (space1 == std::string::npos || space2 == std::string::npos) return false;
  request.method = requestLine.substr(0, space1);
  request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
  while (lineEnd != std::string::npos) {
    const size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) request.headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    lineEnd = next;
  }
  size_t length = 0;
  if (auto found = request.headers.find("content-length"); found != request.headers.end())
    length = std::strtoul(found->second.c_str(), nullptr, 10);
  if (length > kMaxBodyBytes) return false;
  pending.erase(0, headerEnd + 4);
  while (pending.size() < length) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
  }
  request.body = pending.substr(0, length);
  pending.erase(0, length);
  return true;
}

bool writeAll(SSL* ssl, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const int n = SSL_write(ssl, text.data() + written, static_cast<int>(text.size() - written));
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TlsServer::TlsServer(const std::string& certificatePem, const std::string& keyPem, int port) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  context_ = context;
  if (!context || SSL_CTX_use_certificate_chain_file(context, certificatePem.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, keyPem.c_str(), SSL_FILETYPE_PEM) != 1)
    raise(kind::EFileError, "No se pueden usar el certificado \"" + certificatePem + "\" y la llave \"" + keyPem +
                                "\" para TLS: " + ERR_error_string(ERR_get_error(), nullptr));
  // Sessions may be resumed (by ID and by ticket), as a real service allows.
  static const unsigned char kSessionContext[] = "formatengine-standin";
  SSL_CTX_set_session_id_context(context, kSessionContext, sizeof kSessionContext - 1);
  SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_SERVER);

  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0)
    raise(kind::EFileError, "No se puede escuchar en 127.0.0.1:" + std::to_string(port) + ".");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

TlsServer::~TlsServer() {
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void TlsServer::serve(const Handler& handler, const std::function<void()>& onHandshake) {
  for (;;) {
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    std::thread([this, socket, &handler, &onHandshake] { serveConnection(socket, handler, onHandshake); }).detach();
  }
}

void TlsServer::serveConnection(int socket, const Handler& handler, const std::function<void()>& onHandshake) {
  const int yes = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(ssl, socket);
  if (SSL_accept(ssl) == 1) {
    if (!SSL_session_reused(ssl)) onHandshake();
    std::string pending;
    HttpRequest request;
    bool orderly = true;
    while (readRequest(ssl, pending, request)) {
      const HttpAnswer answer = handler(request);
      if (answer.stallMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.stallMilliseconds));
      if (answer.dropConnection || answer.stallMilliseconds > 0) {
        orderly = false;
        break;
      }
      const std::string reason = answer.status == 200 ? "OK" : answer.status == 500 ? "Internal Server Error" : "Error";
      const std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason +
                               "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                               std::to_string(answer.body.size()) + "\r\n\r\n";
      if (!writeAll(ssl, head + answer.body)) break;
    }
    if (orderly) SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ::close(socket);
}

}  // namespace fe::standin
