#include "standin_fixture.h"

#include "common/clock.h"
#include "sealing/csd.h"
#include "sealing/root_attributes.h"
#include "sealing/seal_document.h"
#include "seal_test_support.h"
#include "services/stamp_file.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace fe::test {
namespace {

void run(const std::string& command) {
  const CommandResult result = runShell(command);
  if (result.status != 0) {
    ADD_FAILURE() << command << "\n" << result.out;
    std::abort();
  }
}

}  // namespace

const TestPki& TestPki::get() {
  static const TestPki pki = [] {
    static ScratchDir scratch;  // lives for the whole program
    TestPki p;
    p.folder = scratch.path();
    p.tlsCertificate = p.folder / "tls.pem";
    p.tlsKey = p.folder / "tls.key";
    p.stampCertificates = p.folder / "stamp-certificates";
    p.stampCertificate = p.stampCertificates / (std::string(kStampCertificateNumber) + ".cer");
    p.stampKey = p.folder / "stamp.key";
    p.credentials = p.folder / "credentials";
    std::filesystem::create_directories(p.stampCertificates);
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " + quoted(p.tlsKey) + " -out " + quoted(p.tlsCertificate));
    // The serial number's bytes are the ASCII digits of the certificate's number, as the tax
    // authority's certificates have them.
    std::string serial = "0x";
    for (char digit : std::string(kStampCertificateNumber)) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(digit));
      serial += hex;
    }
    run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=SAT PRUEBAS STAND-IN' -set_serial " + serial +
        " -keyout " + quoted(p.stampKey) + " -outform DER -out " + quoted(p.stampCertificate));
    writeFile(p.credentials,
              std::string("[ecodex]\nintegrador = ") + kIntegrator + "\n[sifei]\nusuario = " + kSifeiUser +
                  "\npassword = " + kSifeiPassword + "\nequipo = EQUIPO-1\n",
              0600);
    return p;
  }();
  return pki;
}

Standin::Standin(const std::vector<std::string>& options) {
  clearProxyVariables();
  const TestPki& pki = TestPki::get();
  std::vector<std::string> args = {std::string(FE_BIN_DIR) + "/formatengine-standin",
                                   "--cert", pki.tlsCertificate.string(),
                                   "--key", pki.tlsKey.string(),
                                   "--sat-cert", pki.stampCertificate.string(),
                                   "--sat-key", pki.stampKey.string(),
                                   "--credentials", pki.credentials.string(),
                                   "--stats", (scratch_ / "stats").string()};
  args.insert(args.end(), options.begin(), options.end());
  int out[2];
  if (::pipe(out) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The first line names the port; nothing else is printed.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  std::smatch match;
  if (std::regex_search(line, match, std::regex(":([0-9]+)$"))) port_ = std::stoi(match[1]);
  if (port_ == 0) ADD_FAILURE() << "the stand-in did not start: " << line;
}

Standin::~Standin() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

long Standin::stat(const std::string& name) const {
  const std::string text = readFile(scratch_ / "stats");
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(name + " ([0-9]+)"))) return -1;
  return std::stol(match[1]);
}

services::StampingSettings Standin::settings(services::ServiceKind service) const {
  services::StampingSettings s;
  s.service = service;
  s.ecodexUrl = base() + "/ecodex";
  s.sifeiUrl = base() + "/sifei";
  s.statusUrl = base() + "/consulta";
  s.transport.caFile = TestPki::get().tlsCertificate.string();
  s.transport.connectTimeoutSeconds = 5;
  s.transport.totalTimeoutSeconds = 20;
  s.credentialsFile = TestPki::get().credentials.string();
  s.stampCertificates = TestPki::get().stampCertificates.string();
  return s;
}

std::string Standin::settingsText(const char* service) const {
  const auto& pki = TestPki::get();
  return "[stamping]\nservice = " + std::string(service) + "\necodex_url = " + base() + "/ecodex\nsifei_url = " +
         base() + "/sifei\nca_file = " + pki.tlsCertificate.string() + "\ncredentials_file = " +
         pki.credentials.string() + "\nstamp_certificates = " + pki.stampCertificates.string() + "\ntimeout = 10\n";
}

namespace {

// Now in central Mexico (UTC-6) as the layouts and the CFDI write it.
std::string centralMexicoNow(int hoursAgo) {
  const auto when = std::chrono::system_clock::to_time_t(now() - std::chrono::hours(hoursAgo + 6));
  std::tm local{};
  gmtime_r(&when, &local);
  char fecha[32];
  std::strftime(fecha, sizeof fecha, "%Y-%m-%dT%H:%M:%S", &local);
  return fecha;
}

}  // namespace

std::string currentInvoiceLayout(const std::string& folio) {
  const std::string layout = readFile(fs::path(FE_SOURCE_DIR) / "resources/examples/factura40.txt");
  return std::regex_replace(layout, std::regex("\n100\\|4\\.0\\|F\\|501\\|[^|]*\\|"),
                            "\n100|4.0|F|" + folio + "|" + centralMexicoNow(0) + "|");
}

std::string freshSealedInvoice(int hoursAgo) {
  std::string xml = readFile(kSamples / "cfdi40_factura.xml");
  xml = std::regex_replace(xml, std::regex("<cfdi:Complemento>[^]*</cfdi:Complemento>\\s*"), "");
  // Fecha is the issuer's local time: central Mexico (UTC-6), whatever zone the test machine keeps.
  const std::string fecha = centralMexicoNow(hoursAgo);
  xml = sealing::setRootAttribute(xml, "Fecha", fecha, {});
  // A global invoice names the year of its period, which the rules hold to the Fecha's.
  xml = std::regex_replace(xml, std::regex("A\xC3\xB1o=\"[0-9]{4}\""), "A\xC3\xB1o=\"" + fecha.substr(0, 4) + "\"");
  static const auto csd = sealing::Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword,
                                                  kCertificate.string(), kKey.string());
  return sealing::sealXmlText(xml, *csd, "factura");
}

void clearProxyVariables() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"})
    ::unsetenv(name);
}

void expectWaitingForStamp(const std::filesystem::path& out, const std::string& name) {
  const std::string stem = std::filesystem::path(name).stem().string();
  EXPECT_FALSE(std::filesystem::exists(out / name)) << name;
  EXPECT_FALSE(std::filesystem::exists(out / (stem + ".PDF"))) << name;
  const std::filesystem::path waiting = out / "pendientes" / name;
  ASSERT_TRUE(std::filesystem::exists(waiting)) << waiting;
  EXPECT_TRUE(std::filesystem::exists(waiting.string() + services::kTransactionSuffix)) << waiting;
  EXPECT_NE(readFile(waiting).find(" Sello=\""), std::string::npos) << waiting;
}

}  // namespace fe::test
