// formatengine send as users run it: settings file, delivery log beside the document, --retry.
#include "delivery/delivery_log.h"
#include "delivery_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using fe::test::readFile;
using fe::test::runProgram;
using fe::test::ScratchDir;
using fe::test::TestServer;

const std::string kCommand = (fs::path(FE_BIN_DIR) / "formatengine").string();
constexpr const char* kPassword = "S3creto-del-correo";

class SendCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fe::test::makeCertificate(folder_.path());
    fs::create_directories(folder_ / "received");
    fs::create_directories(folder_ / "out");
    port_ = fe::test::freePort();
    fe::test::writeSecretFile(folder_ / "smtp.password", kPassword);
    fe::test::saveSampleDocument(folder_ / "out", "FB501", "ana@cliente.test, beto@cliente.test", "%PDF-1.4 factura");
    writeSettings("smtp.password");
  }
  void writeSettings(const std::string& passwordFile) {
    fe::test::writeSecretFile(folder_ / "formatengine.conf",
                              "[delivery]\n"
                              "smtp_url = smtp://127.0.0.1:" +
                                  std::to_string(port_) +
                                  "\n"
                                  "smtp_user = facturas\n"
                                  "smtp_password_file = " +
                                  passwordFile +
                                  "\n"
                                  "mail_from = facturas@emisor.test\n"
                                  "ca_file = cert.pem\n"
                                  "timeout_seconds = 5\n");
  }
  std::unique_ptr<TestServer> startServer() {
    return std::make_unique<TestServer>(
        "smtp_server.py",
        std::vector<std::string>{"--port", std::to_string(port_), "--record", (folder_ / "received").string(), "--cert",
                                 (folder_ / "cert.pem").string(), "--key", (folder_ / "key.pem").string(), "--user",
                                 "facturas", "--password", kPassword},
        folder_.path());
  }
  int send(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), {kCommand, "send"});
    args.insert(args.end(), {"--settings", (folder_ / "formatengine.conf").string()});
    return runProgram(args, folder_.path(), output);
  }
  std::string log() const { return readFile(folder_ / "out" / fe::delivery::kDeliveryLogName); }

  ScratchDir folder_;
  int port_ = 0;
};

TEST_F(SendCommandTest, AServerThatIsDownKeepsTheDocumentsAndRetrySendsLater) {
  std::string output;
  EXPECT_EQ(send({(folder_ / "out/FB501.XML").string()}, &output), 1) << output;
  EXPECT_NE(output.find("fallido\tana@cliente.test"), std::string::npos) << output;
  std::string firstLog = log();
  EXPECT_NE(firstLog.find("\tfallido\tcorreo\t"), std::string::npos) << firstLog;
  EXPECT_NE(firstLog.find("no se pudo hablar con el servidor de correo"), std::string::npos) << firstLog;
  EXPECT_EQ(readFile(folder_ / "out/FB501.PDF"), "%PDF-1.4 factura");

  auto server = startServer();
  // One recipient got through by hand in between: the retry must skip it.
  fe::test::runShell("printf '2026-01-01T00:00:00Z\\tenviado\\tcorreo\\t" + (folder_ / "out/FB501.XML").string() +
                     "\\t" + (folder_ / "out/FB501.PDF").string() + "\\tbeto@cliente.test\\tya\\n' >> '" +
                     (folder_ / "out" / fe::delivery::kDeliveryLogName).string() + "'");
  EXPECT_EQ(send({"--retry", (folder_ / "out" / fe::delivery::kDeliveryLogName).string()}, &output), 0) << output;
  EXPECT_EQ(output.find("beto"), std::string::npos) << output;
  ASSERT_TRUE(fs::exists(folder_ / "received/1.eml"));
  EXPECT_EQ(readFile(folder_ / "received/1.env"), "facturas@emisor.test\nana@cliente.test\n");
  EXPECT_FALSE(fs::exists(folder_ / "received/2.eml"));

  EXPECT_EQ(send({"--retry", (folder_ / "out" / fe::delivery::kDeliveryLogName).string()}, &output), 0) << output;
  EXPECT_EQ(output, "nada que enviar\n");
}

TEST_F(SendCommandTest, AWrongPasswordIsRefusedAndNeverPrintedOrLogged) {
  const std::string wrong = "clave-Equivocada-987";
  fe::test::writeSecretFile(folder_ / "wrong.password", wrong);
  writeSettings("wrong.password");
  auto server = startServer();
  std::string output;
  EXPECT_EQ(send({(folder_ / "out/FB501.XML").string(), "--to", "ana@cliente.test"}, &output), 1);
  EXPECT_NE(output.find("Código de error 535"), std::string::npos) << output;
  EXPECT_EQ(output.find(wrong), std::string::npos) << output;
  EXPECT_EQ(log().find(wrong), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "received/1.eml"));
}

}  // namespace
