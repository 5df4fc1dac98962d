#pragma once
// The stand-in's HTTPS server: OpenSSL on 127.0.0.1 only, one thread per connection, HTTP/1.1
// requests with Content-Length kept alive on their connection. It counts full TLS handshakes
// (a resumed session is not one), which is how a test sees a client's connection reuse.
#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace fe::standin {

struct HttpRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct HttpAnswer {
  int status = 200;
  std::string body;
  bool dropConnection = false;  // close without answering (a connection lost after the work)
  int stallMilliseconds = 0;    // wait this long before closing without answering
};

using Handler = std::function<HttpAnswer(const HttpRequest&)>;

class TlsServer {
 public:
  // Loads the PEM certificate chain and key; binds 127.0.0.1:port (0: a free port). Raises
  // fe::Error when either fails.
  TlsServer(const std::string& certificatePem, const std::string& keyPem, int port);
  ~TlsServer();
  int port() const { return port_; }
  // Serves until the process ends. `onHandshake` runs after each full handshake.
  void serve(const Handler& handler, const std::function<void()>& onHandshake);

 private:
  void serveConnection(int socket, const Handler& handler, const std::function<void()>& onHandshake);
  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace fe::standin
