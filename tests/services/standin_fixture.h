#pragma once
// What the stamping tests share: certificates the test makes with openssl (the stand-in's TLS
// certificate for 127.0.0.1 and a stamping certificate with a 20-digit number), the stand-in
// started on a free port and stopped, documents sealed now with the test CSD, and settings that
// point at the stand-in. Nothing here reaches any other address; the proxy variables are cleared.
#include "services/stamping_settings.h"
#include "tests/support/scratch_dir.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fe::test {

// Secrets the stand-in accepts: no output of the product may show them.
inline constexpr const char* kIntegrator = "INTEGRADOR-SECRETO-7Q2";
inline constexpr const char* kSifeiUser = "usuario-sifei-prueba";
inline constexpr const char* kSifeiPassword = "CLAVE-SIFEI-SECRETA-9X";
inline constexpr const char* kStampCertificateNumber = "30001000009999999999";

// Made once per test program, in a folder of its own.
struct TestPki {
  std::filesystem::path folder;
  std::filesystem::path tlsCertificate;  // PEM, for 127.0.0.1; also the clients' CA file
  std::filesystem::path tlsKey;
  std::filesystem::path stampCertificate;  // DER .cer, number kStampCertificateNumber
  std::filesystem::path stampKey;          // PEM
  std::filesystem::path stampCertificates;  // a folder holding only stampCertificate
  std::filesystem::path credentials;        // owner-only credentials file with the secrets above
  static const TestPki& get();
};

class Standin {
 public:
  explicit Standin(const std::vector<std::string>& options = {});
  ~Standin();
  Standin(const Standin&) = delete;
  Standin& operator=(const Standin&) = delete;
  int port() const { return port_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
  long handshakes() const { return stat("handshakes"); }
  long stamps() const { return stat("stamps"); }
  // Settings of a client of this stand-in for `service`, with the test's CA file.
  services::StampingSettings settings(services::ServiceKind service) const;
  // The same as the [stamping] section of a settings file (service "ecodex" or "sifei").
  std::string settingsText(const char* service) const;

 private:
  long stat(const std::string& name) const;
  ScratchDir scratch_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// The invoice sample without its stamp, its Fecha `hoursAgo` before now, sealed with the test CSD.
std::string freshSealedInvoice(int hoursAgo = 0);

// The bundled 4.0 example layout dated now in central Mexico (UTC-6), whatever zone the test
// machine keeps, with its own folio: each folio is another document (the services refuse to stamp
// one twice).
std::string currentInvoiceLayout(const std::string& folio);

// Removes the proxy variables, so that libcurl goes straight to 127.0.0.1.
void clearProxyVariables();

// Expects document `name` (as "DOC.XML") of output folder `out` held back after a failed stamp:
// nothing published under its final name, the sealed XML and its transaction waiting in
// pendientes/.
void expectWaitingForStamp(const std::filesystem::path& out, const std::string& name);

}  // namespace fe::test
