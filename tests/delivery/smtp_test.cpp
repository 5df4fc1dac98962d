// Mail through a real SMTP server on 127.0.0.1 (aiosmtpd with STARTTLS and login, the test's own
// certificate), which records what it receives and refuses one chosen recipient.
#include "delivery/document_deliverer.h"
#include "delivery_test_support.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace fe::delivery;
using fe::test::readFile;
using fe::test::ScratchDir;
using fe::test::TestServer;

constexpr const char* kUser = "facturas";
constexpr const char* kPassword = "S3creto-del-correo";
constexpr const char* kRefused = "rechazado@cliente.test";

class SmtpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchDir;
    fs::create_directories(*folder_ / "received");
    fe::test::makeCertificate(folder_->path());
    port_ = fe::test::freePort();
    server_ = new TestServer("smtp_server.py",
                             {"--port", std::to_string(port_), "--record", (*folder_ / "received").string(), "--cert",
                              (*folder_ / "cert.pem").string(), "--key", (*folder_ / "key.pem").string(), "--user",
                              kUser, "--password", kPassword, "--reject", kRefused},
                             folder_->path());
    fe::test::writeSecretFile(*folder_ / "smtp.password", std::string(kPassword) + "\n");
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }

  static DeliverySettings settings(const std::string& scheme = "smtp", int port = 0) {
    DeliverySettings settings;
    MailSettings mail;
    mail.url = scheme + "://127.0.0.1:" + std::to_string(port ? port : port_);
    mail.user = kUser;
    mail.passwordFile = (*folder_ / "smtp.password").string();
    mail.from = "facturas@emisor.test";
    settings.mail = mail;
    settings.caFile = (*folder_ / "cert.pem").string();
    settings.timeout = std::chrono::seconds(10);
    return settings;
  }

  // A saved document (XML and PDF) in this test's own folder.
  DocumentFiles saveDocument(const std::string& name, const std::string& receivers,
                             const std::string& pdfBytes = "%PDF-1.4 x") {
    return fe::test::saveSampleDocument(documents_.path(), name, receivers, pdfBytes);
  }

  static int receivedCount() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(*folder_ / "received")) count += entry.path().extension() == ".eml";
    return count;
  }
  static fs::path received(int number, const char* extension) {
    return *folder_ / "received" / (std::to_string(number) + extension);
  }

  ScratchDir documents_;
  std::string log_ = deliveryLogPath(documents_.str());
  static inline ScratchDir* folder_ = nullptr;
  static inline TestServer* server_ = nullptr;
  static inline int port_ = 0;
};

TEST_F(SmtpTest, ARefusedRecipientGetsItsOwnCodeAndTheOtherOneTheMail) {
  const int before = receivedCount();
  DocumentDeliverer deliverer(settings());
  const DocumentFiles files = saveDocument("FB501", std::string("ana@cliente.test; ") + kRefused + ", sin arroba");
  DeliveryRequest request;
  request.mail = true;
  std::vector<DeliveryEntry> entries = deliverer.deliver(files, request, log_);

  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0].delivered);
  EXPECT_EQ(entries[0].text, "El envio del email ha fallado para sin arroba: la dirección no es válida.");
  entries.erase(entries.begin());
  EXPECT_TRUE(entries[0].delivered) << entries[0].text;
  EXPECT_EQ(entries[0].target, "ana@cliente.test");
  EXPECT_FALSE(entries[1].delivered);
  EXPECT_EQ(entries[1].text,
            "El envio del email ha fallado para rechazado@cliente.test. Código de error 550: 5.1.1 "
            "<rechazado@cliente.test>: mailbox unavailable");
  ASSERT_EQ(receivedCount(), before + 1);
  EXPECT_EQ(readFile(received(before + 1, ".env")), "facturas@emisor.test\nana@cliente.test\n");
  const std::string log = readFile(log_);
  EXPECT_TRUE(
      std::regex_search(log, std::regex("\tenviado\tcorreo\t[^\t]*FB501.XML\t[^\t]*FB501.PDF\tana@cliente.test\t")))
      << log;
  EXPECT_NE(log.find("\tfallido\tcorreo\t"), std::string::npos) << log;
  EXPECT_NE(log.find("Código de error 550: 5.1.1 <rechazado@cliente.test>: mailbox unavailable\n"), std::string::npos)
      << log;
}

TEST_F(SmtpTest, SpanishSubjectAndAccentedFileNamesArriveAsSent) {
  const int before = receivedCount();
  const std::string pdfBytes = fe::test::allByteValues(300) + "\r\n.\r\n.line\n";
  const DocumentFiles files = saveDocument("Factura_Ñandú_501", "ana@cliente.test", pdfBytes);
  DocumentDeliverer deliverer(settings());
  DeliveryRequest request;
  request.mail = true;
  ASSERT_TRUE(deliverer.deliver(files, request, log_).at(0).delivered);
  ASSERT_EQ(receivedCount(), before + 1);

  const fe::test::CommandResult parsed =
      fe::test::runShell(std::string(fe::test::kPython) + " '" + (fe::test::kServers / "parse_mail.py").string() +
                         "' '" + received(before + 1, ".eml").string() + "' '" + documents_.str() + "'");
  ASSERT_EQ(parsed.status, 0) << parsed.out;
  EXPECT_EQ(parsed.out,
            "subject:Factura FB501 de Panadería Ñandú\n"
            "to:ana@cliente.test\n"
            "message-id:yes\n"
            "date:yes\n"
            "attachment:Factura_Ñandú_501.XML|application/xml\n"
            "attachment:Factura_Ñandú_501.PDF|application/pdf\n");
  EXPECT_EQ(readFile(documents_ / "0.bin"), readFile(files.xmlPath));
  EXPECT_TRUE(readFile(documents_ / "1.bin") == pdfBytes);
  const std::string body = readFile(documents_ / "body.txt");
  EXPECT_NE(body.find("emitido por Panadería Ñandú (EKU9003173C9) el 2023-02-10"), std::string::npos) << body;
  EXPECT_NE(body.find("Folio fiscal (UUID): D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE"), std::string::npos) << body;
}

TEST_F(SmtpTest, AWrongPasswordIsRefusedAndShownNowhere) {
  const std::string wrong = "clave-Equivocada-987";
  fe::test::writeSecretFile(documents_ / "wrong.password", wrong + "\n");
  DeliverySettings wrongSettings = settings();
  wrongSettings.mail->passwordFile = (documents_ / "wrong.password").string();
  const int before = receivedCount();
  DocumentDeliverer deliverer(wrongSettings);
  DeliveryRequest request;
  request.mail = true;
  const std::vector<DeliveryEntry> entries =
      deliverer.deliver(saveDocument("FB502", "ana@cliente.test"), request, log_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].delivered);
  EXPECT_NE(entries[0].text.find("Código de error 535"), std::string::npos) << entries[0].text;
  EXPECT_EQ(entries[0].text.find(wrong), std::string::npos);
  EXPECT_EQ(readFile(log_).find(wrong), std::string::npos);
  EXPECT_EQ(receivedCount(), before);
}

TEST_F(SmtpTest, OneSessionCarriesSeveralMessages) {
  const int loginsBefore =
      std::stoi(readFile(*folder_ / "received/logins").empty() ? "0" : readFile(*folder_ / "received/logins"));
  const int before = receivedCount();
  DocumentDeliverer deliverer(settings());
  DeliveryRequest request;
  request.mail = true;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(
        deliverer.deliver(saveDocument("FB60" + std::to_string(i), "ana@cliente.test"), request, log_).at(0).delivered);
  EXPECT_EQ(receivedCount(), before + 3);
  EXPECT_EQ(std::stoi(readFile(*folder_ / "received/logins")), loginsBefore + 1);
}

TEST_F(SmtpTest, ImplicitTlsAndAnUntrustedCertificate) {
  const int port = fe::test::freePort();
  TestServer implicit("smtp_server.py",
                      {"--port", std::to_string(port), "--implicit", "--record", documents_.str(), "--cert",
                       (*folder_ / "cert.pem").string(), "--key", (*folder_ / "key.pem").string(), "--user", kUser,
                       "--password", kPassword},
                      documents_.path());
  DeliveryRequest request;
  request.mail = true;
  const DocumentFiles files = saveDocument("FB701", "ana@cliente.test");
  DocumentDeliverer deliverer(settings("smtps", port));
  EXPECT_TRUE(deliverer.deliver(files, request, log_).at(0).delivered);
  EXPECT_TRUE(fs::exists(documents_ / "1.eml"));

  // Without the test's certificate as the authority, the server is not trusted and gets nothing.
  DeliverySettings untrusted = settings();
  fe::test::makeCertificate(documents_.path());
  untrusted.caFile = (documents_ / "cert.pem").string();
  DocumentDeliverer refusing(untrusted);
  const DeliveryEntry entry = refusing.deliver(files, request, log_).at(0);
  EXPECT_FALSE(entry.delivered);
  EXPECT_NE(entry.text.find("no se pudo hablar con el servidor de correo"), std::string::npos) << entry.text;
}

// GeneraFormatoPDF's limit for one document: a server that takes connections and never speaks holds
// the first recipient for what is left of the time, and the next one is not even tried.
TEST_F(SmtpTest, ADeadlineBoundsTheWholeDelivery) {
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);  // connections complete in the kernel; nobody answers them
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  DeliverySettings slow = settings("smtp", ntohs(address.sin_port));
  slow.timeout = std::chrono::seconds(30);
  DocumentDeliverer deliverer(slow);
  DeliveryRequest request;
  request.mail = true;
  // The document is saved first, so that the whole half second goes to the first recipient.
  const auto document = saveDocument("FB801", "ana@cliente.test; beto@cliente.test");
  deliverer.setDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
  const std::vector<DeliveryEntry> entries = deliverer.deliver(document, request, log_);
  ::close(silent);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].delivered);
  EXPECT_NE(entries[0].text.find("no se pudo hablar con el servidor de correo"), std::string::npos) << entries[0].text;
  EXPECT_FALSE(entries[1].delivered);
  EXPECT_NE(entries[1].text.find("se agotó el tiempo de entrega"), std::string::npos) << entries[1].text;
}

}  // namespace
