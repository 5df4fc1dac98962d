// Generation with stamping, as users run it: `generate --stamp` and `batch --stamp` through the
// stand-in, a host's GeneraFormatoPDF with a [stamping] section beside the library (its PDF's QR
// code reads back the stamp's UUID), and a stamp that fails: nothing at the final name, no PDF, the
// sealed document waiting in pendientes/ until `stamp --pending` finishes it. No secret shows in
// any output.
#include "seal_test_support.h"
#include "tests/support/installed_library.h"
#include "standin_fixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;

const std::string kCommand = std::string(FE_BIN_DIR) + "/formatengine";

void expectNoSecret(const std::string& text) {
  for (const char* secret : {kIntegrator, kSifeiUser, kSifeiPassword, kPassword})
    EXPECT_EQ(text.find(secret), std::string::npos) << "a secret in: " << text.substr(0, 400);
}

std::string uuidOf(const std::string& xml) {
  std::smatch match;
  if (!std::regex_search(xml, match, std::regex("TimbreFiscalDigital[^>]* UUID=\"([0-9A-Fa-f-]{36})\""))) return "";
  return match[1];
}

// One stand-in for the suite; each test writes its own settings and output folders.
class StampPipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { standin = new Standin; }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  void SetUp() override {
    writeFile(folder / "formatengine.conf", standin->settingsText("ecodex"), 0600);
    writeFile(folder / "password", std::string(kPassword) + "\n", 0600);
    writeFile(folder / "layout.txt", currentInvoiceLayout(std::to_string(++folio)), 0644);
  }
  CommandResult run(const std::string& arguments, const fs::path& settings = {}) {
    CommandResult result = runShell(kCommand + " " + arguments + " --settings " +
                                    quoted(settings.empty() ? folder / "formatengine.conf" : settings));
    expectNoSecret(result.out);
    return result;
  }
  std::string csdOptions() {
    return " --cer " + quoted(kCertificate) + " --key " + quoted(kKey) + " --password-file " +
           quoted(folder / "password");
  }
  static Standin* standin;
  static int folio;
  ScratchDir folder;
};
Standin* StampPipeline::standin = nullptr;
int StampPipeline::folio = 0;

// Generated, sealed, stamped by each service, saved and printed; the saved file validates with the
// stand-in's certificate and nothing waits.
TEST_F(StampPipeline, GenerateStampsThroughEachService) {
  for (const char* service : {"ecodex", "sifei"}) {
    SCOPED_TRACE(service);
    const auto out = folder / service;
    writeFile(folder / "layout.txt", currentInvoiceLayout(std::to_string(++folio)), 0644);
    const auto made = run("generate " + quoted(folder / "layout.txt") + " --out " + quoted(out) + " --name DOC" +
                          csdOptions() + " --stamp --service " + service);
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string xml = readFile(out / "DOC.XML");
    EXPECT_FALSE(uuidOf(xml).empty()) << xml.substr(0, 300);
    EXPECT_TRUE(fs::exists(out / "DOC.PDF"));
    EXPECT_FALSE(fs::exists(out / "pendientes"));
    const auto checked = runShell(kCommand + " validate " + quoted(out / "DOC.XML") + " --stamp-certificates " +
                                  quoted(TestPki::get().stampCertificates));
    EXPECT_EQ(checked.status, 0) << checked.out;
  }
}

// Each batch worker keeps one connection: one full TLS handshake per worker, not per document.
TEST_F(StampPipeline, BatchMakesOneHandshakePerWorker) {
  std::string layouts;
  for (int i = 0; i < 4; ++i) {
    writeFile(folder / ("L" + std::to_string(i) + ".txt"), currentInvoiceLayout(std::to_string(++folio)), 0644);
    layouts += " " + quoted(folder / ("L" + std::to_string(i) + ".txt"));
  }
  const long before = standin->handshakes();
  const long stampsBefore = standin->stamps();
  const auto made = run("batch" + layouts + " --jobs 2 --out " + quoted(folder / "out") + csdOptions() + " --stamp");
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_EQ(standin->handshakes() - before, 2);
  EXPECT_EQ(standin->stamps() - stampsBefore, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(uuidOf(readFile(folder / "out" / ("L" + std::to_string(i) + ".XML"))).empty());
}

// A service that refuses: EStampError naming the service and its code, nothing at the final name,
// no PDF, the sealed document and its TransaccionID in pendientes/; `stamp --pending` with a
// working service finishes it.
TEST_F(StampPipeline, AFailedStampWaitsInPendingUntilFinished) {
  Standin empty({"--stamps", "0"});
  writeFile(folder / "empty.conf", empty.settingsText("ecodex"), 0600);
  const auto failed = run("generate " + quoted(folder / "layout.txt") + " --out " + quoted(folder / "out") +
                              " --name DOC" + csdOptions() + " --stamp",
                          folder / "empty.conf");
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("EStampError Mensaje del error: Ecodex Timbrado (https://127.0.0.1:"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("1100"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("pendientes"), std::string::npos) << failed.out;
  fe::test::expectWaitingForStamp(folder / "out", "DOC.XML");

  // A second document of the same name must not replace the one waiting (it may be stamped).
  const auto again = run("generate " + quoted(folder / "layout.txt") + " --out " + quoted(folder / "out") +
                             " --name DOC" + csdOptions() + " --stamp",
                         folder / "empty.conf");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("Ya espera un comprobante"), std::string::npos) << again.out;

  const auto finished = run("stamp --pending " + quoted(folder / "out/pendientes"));
  EXPECT_EQ(finished.status, 0) << finished.out;
  EXPECT_FALSE(uuidOf(readFile(folder / "out/DOC.XML")).empty());
  EXPECT_TRUE(fs::exists(folder / "out/DOC.PDF"));
  EXPECT_FALSE(fs::exists(folder / "out/pendientes/DOC.XML"));
}

// A host that knows only the exports: [sealing] and [stamping] beside the library. The result is
// the stamped XML, and the PDF's QR code reads back the stamp's UUID.
TEST_F(StampPipeline, GeneraFormatoPDFStampsWithTheSettingsBesideTheLibrary) {
  const fs::path library = folder / "lib", out = folder / "docs";
  installLibrary(library, FE_ENGINE_LIBRARY);
  fs::create_directories(out);
  writeFile(library / "formatengine.conf",
            "[sealing]\ncertificate = " + kCertificate.string() + "\nkey = " + kKey.string() +
                "\npassword_file = " + (folder / "password").string() + "\n" + standin->settingsText("sifei"),
            0600);
  // Two calls from one thread of the host travel one connection: one full TLS handshake. (The
  // second, made within the same second, may be the same document and be refused as stamped
  // already; what matters here is the way it went.)
  const long handshakes = standin->handshakes();
  const auto called = runShell(quoted(FE_HOST_ONE_CALL) + " " + quoted(library / "libFormatEngine.so") + " " +
                               quoted(folder / "layout.txt") + " " +
                               quoted(fs::path(FE_BIN_DIR) / "templates/factura40.xml") + " " + quoted(out) +
                               " HOST SECOND");
  EXPECT_EQ(standin->handshakes() - handshakes, 1);
  expectNoSecret(called.out);
  const std::string uuid = uuidOf(called.out);
  ASSERT_FALSE(uuid.empty()) << called.out.substr(0, 400);
  EXPECT_EQ(uuidOf(readFile(out / "HOST.XML")), uuid);
  ASSERT_TRUE(fs::exists(out / "HOST.PDF"));
  const auto qr = runShell("pdftoppm -r 200 -png -f 1 -l 1 " + quoted(out / "HOST.PDF") + " " + quoted(folder / "page") +
                           " && zbarimg --quiet --raw " + quoted(folder / "page-1.png"));
  EXPECT_NE(qr.out.find("id=" + uuid), std::string::npos) << qr.out;
  if (fs::exists(out / "formatengine.log")) expectNoSecret(readFile(out / "formatengine.log"));
}

}  // namespace
