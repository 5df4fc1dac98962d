#pragma once
// What the delivery tests share: the test servers of tests/delivery/servers run by Debian's own
// Python (python3 on the PATH may be a build without Debian's packages), a certificate and a
// small CFDI made by the test, and settings files.
#include "delivery/document_deliverer.h"
#include "tests/queue/queue_test_support.h"
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fe::test {

inline const std::filesystem::path kServers = std::filesystem::path(FE_SOURCE_DIR) / "tests/delivery/servers";
inline constexpr const char* kPython = "/usr/bin/python3";

// A test server: started with its arguments plus --ready FILE, ready once it wrote its port there.
class TestServer {
 public:
  TestServer(const std::string& script, std::vector<std::string> arguments, const std::filesystem::path& folder)
      : ready_(folder / (script + ".ready")) {
    std::filesystem::remove(ready_);
    std::vector<std::string> argv = {kPython, "-W", "ignore", (kServers / script).string(), "--ready", ready_.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    log_ = folder / (script + ".log");
    process_ = std::make_unique<ChildProcess>(argv, log_);
    const bool up = waitFor([&] { return std::filesystem::exists(ready_); }, std::chrono::seconds(30));
    if (!up) ADD_FAILURE() << script << " did not start (scripts/bootstrap installs its packages):\n" << readFile(log_);
    port_ = up ? std::stoi(readFile(ready_)) : 0;
  }
  ~TestServer() { stop(); }
  void stop() {
    if (!process_) return;
    process_->signal(SIGKILL);
    process_->wait();
    process_.reset();
  }
  int port() const { return port_; }

 private:
  std::filesystem::path ready_, log_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 (cert.pem, key.pem in `folder`).
inline void makeCertificate(const std::filesystem::path& folder) {
  const CommandResult made = runShell(
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -days 2 -keyout '" +
      (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() + "'");
  ASSERT_EQ(made.status, 0) << made.out;
}

// An owner-only file, as password files must be.
inline void writeSecretFile(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, text, 0600);
  ::chmod(path.c_str(), 0600);
}

// A stamped CFDI 4.0 as small as delivery needs, with the receiver's addresses in the addenda.
inline std::string sampleCfdi(const std::string& receiverEmails, const std::string& fecha = "2023-02-10T09:15:00") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" "
         "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"4.0\" Serie=\"FB\" Folio=\"501\" "
         "Fecha=\"" +
         fecha +
         "\" Total=\"1160.00\" Moneda=\"MXN\">\n"
         "  <cfdi:Emisor Rfc=\"EKU9003173C9\" Nombre=\"Panadería Ñandú\" RegimenFiscal=\"601\"/>\n"
         "  <cfdi:Complemento><tfd:TimbreFiscalDigital "
         "UUID=\"D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE\"/></cfdi:Complemento>\n"
         "  <cfdi:Addenda><Nimbosys><NSCuerpo Emisor_Email=\"facturas@emisor.test\" Receptor_Email=\"" +
         receiverEmails +
         "\"/></Nimbosys></cfdi:Addenda>\n"
         "</cfdi:Comprobante>\n";
}

// A saved document in `folder`: NAME.XML (sampleCfdi with `receivers`) and NAME.PDF holding `pdfBytes`.
inline fe::delivery::DocumentFiles saveSampleDocument(const std::filesystem::path& folder, const std::string& name,
                                                      const std::string& receivers,
                                                      const std::string& pdfBytes = "%PDF-1.4 x") {
  const std::filesystem::path xml = folder / (name + ".XML"), pdf = folder / (name + ".PDF");
  writeFile(xml, sampleCfdi(receivers));
  writeFile(pdf, pdfBytes);
  return {xml.string(), pdf.string()};
}

// Bytes of every value, so that a PDF that arrives changed in any byte shows.
inline std::string allByteValues(size_t repeat) {
  std::string bytes;
  for (size_t r = 0; r < repeat; ++r)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace fe::test
