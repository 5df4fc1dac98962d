// Delivery as the step after saving: `generate`, `batch` and `worker` with --send and --upload,
// and a host that knows only GeneraFormatoPDF with delivery configured beside the library, against
// real servers on 127.0.0.1 (started once per suite, when a test first needs them).
#include "delivery/delivery_log.h"
#include "delivery_test_support.h"
#include "queue/redis_client.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;
using fe::test::readFile;
using fe::test::runProgram;
using fe::test::ScratchDir;
using fe::test::TestServer;
using fe::test::writeFile;

const std::string kCommand = (fs::path(FE_BIN_DIR) / "formatengine").string();
const fs::path kInvoice = fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";
constexpr const char* kSmtpUser = "facturas";
constexpr const char* kSmtpPassword = "S3creto-del-correo";
constexpr const char* kUploadUser = "archivo";
constexpr const char* kUploadPassword = "S3creto-de-subida";
constexpr const char* kRefused = "rechazado@cliente.test";
// The invoice's issuer, for the remote folder pattern.
constexpr const char* kIssuerRfc = "FMU850101AB1";

// The bundled invoice layout with `receivers` as the addenda's Receptor_Email (field 50 of each
// 9999 record).
std::string invoiceFor(const std::string& receivers) {
  std::istringstream in(readFile(kInvoice));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("9999|", 0) == 0) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
      fields.resize(std::max<size_t>(fields.size(), 51));
      fields[50] = receivers;
      line.clear();
      for (size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
    }
    out += line + "\n";
  }
  return out;
}

class DeliveryAfterSaving : public ::testing::Test {
 protected:
  DeliveryAfterSaving() { fs::create_directories(work_ / "out"); }

  static void SetUpTestSuite() {
    folder_ = new ScratchDir;
    fe::test::makeCertificate(folder_->path());
    fs::create_directories(*folder_ / "received");
    fs::create_directories(*folder_ / "sftp");
    fe::test::writeSecretFile(*folder_ / "smtp.password", kSmtpPassword);
    fe::test::writeSecretFile(*folder_ / "upload.password", kUploadPassword);
    smtpPort_ = fe::test::freePort();
  }
  static void TearDownTestSuite() {
    delete smtp_;
    delete sftp_;
    delete folder_;
    smtp_ = sftp_ = nullptr;
  }
  static void startSmtp() {
    if (smtp_) return;
    smtp_ = new TestServer("smtp_server.py",
                           {"--port", std::to_string(smtpPort_), "--record", (*folder_ / "received").string(), "--cert",
                            (*folder_ / "cert.pem").string(), "--key", (*folder_ / "key.pem").string(), "--user",
                            kSmtpUser, "--password", kSmtpPassword, "--reject", kRefused},
                           folder_->path());
  }
  static std::string sftpUrl(const std::string& path) {
    if (!sftp_)
      sftp_ = new TestServer("sftp_server.py",
                             {"--root", (*folder_ / "sftp").string(), "--user", kUploadUser, "--password",
                              kUploadPassword, "--host-key-out", (*folder_ / "known_hosts").string(),
                              "--fingerprint-out", (*folder_ / "fingerprint").string()},
                             folder_->path());
    return "sftp://127.0.0.1:" + std::to_string(sftp_->port()) + path;
  }
  // The [delivery] section of a settings file: mail through the suite's server (or `smtpPort`),
  // and the upload server's login for --upload.
  static std::string deliverySection(int smtpPort = 0) {
    return "[delivery]\n"
           "smtp_url = smtp://127.0.0.1:" + std::to_string(smtpPort ? smtpPort : smtpPort_) + "\n"
           "smtp_user = " + kSmtpUser + "\n"
           "smtp_password_file = " + (*folder_ / "smtp.password").string() + "\n"
           "mail_from = facturas@emisor.test\n"
           "ca_file = " + (*folder_ / "cert.pem").string() + "\n"
           "timeout_seconds = 5\n"
           "upload_user = " + kUploadUser + "\n"
           "upload_password_file = " + (*folder_ / "upload.password").string() + "\n"
           "upload_known_hosts = " + (*folder_ / "known_hosts").string() + "\n";
  }
  std::string settingsFile(int smtpPort = 0) {
    const fs::path path = work_ / "formatengine.conf";
    fe::test::writeSecretFile(path, deliverySection(smtpPort));
    return path.string();
  }
  static int receivedCount() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(*folder_ / "received")) count += entry.path().extension() == ".eml";
    return count;
  }
  static int logins() {
    const fs::path count = *folder_ / "received/logins";
    return fs::exists(count) ? std::stoi(readFile(count)) : 0;
  }
  static fs::path received(int number, const char* extension) {
    return *folder_ / "received" / (std::to_string(number) + extension);
  }
  int run(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), kCommand);
    return runProgram(args, work_.path(), output);
  }
  std::string log() const { return readFile(work_ / "out" / fe::delivery::kDeliveryLogName); }

  ScratchDir work_;
  static inline ScratchDir* folder_ = nullptr;
  static inline TestServer *smtp_ = nullptr, *sftp_ = nullptr;
  static inline int smtpPort_ = 0;
};

TEST_F(DeliveryAfterSaving, GenerateMailsTheSavedFilesAsTheyAreAndFilesThemOnSftp) {
  startSmtp();
  const int before = receivedCount();
  writeFile(work_ / "A1.txt", invoiceFor("nadie@cliente.test"));
  std::string output;
  ASSERT_EQ(run({"generate", (work_ / "A1.txt").string(), "--out", (work_ / "out").string(), "--send", "--to",
                 "ana@cliente.test", "--upload", sftpUrl("/cfdi/{rfc}/{yyyy}"), "--settings", settingsFile()},
                &output),
            0)
      << output;
  EXPECT_NE(output.find("enviado\tana@cliente.test"), std::string::npos) << output;
  const std::string xml = readFile(work_ / "out/A1.XML"), pdf = readFile(work_ / "out/A1.PDF");

  // --to replaces the addenda's addresses; what arrives is the saved files, byte for byte.
  ASSERT_EQ(receivedCount(), before + 1);
  EXPECT_EQ(readFile(received(before + 1, ".env")), "facturas@emisor.test\nana@cliente.test\n");
  const fe::test::CommandResult parsed =
      fe::test::runShell(std::string(fe::test::kPython) + " '" + (fe::test::kServers / "parse_mail.py").string() +
                         "' '" + received(before + 1, ".eml").string() + "' '" + work_.str() + "'");
  ASSERT_EQ(parsed.status, 0) << parsed.out;
  EXPECT_NE(parsed.out.find("attachment:A1.XML|application/xml\nattachment:A1.PDF|application/pdf\n"),
            std::string::npos)
      << parsed.out;
  EXPECT_TRUE(readFile(work_ / "0.bin") == xml);
  EXPECT_TRUE(readFile(work_ / "1.bin") == pdf);

  const fs::path filed = *folder_ / "sftp/cfdi" / kIssuerRfc / "2021";
  EXPECT_TRUE(readFile(filed / "A1.XML") == xml);
  EXPECT_TRUE(readFile(filed / "A1.PDF") == pdf);
  EXPECT_NE(log().find("\tenviado\tservidor\t"), std::string::npos) << log();
}

TEST_F(DeliveryAfterSaving, AServerThatIsDownLeavesTheDocumentsSavedAndTheLogSaysWhy) {
  writeFile(work_ / "A2.txt", invoiceFor("ana@cliente.test"));
  std::string output;
  // Nothing listens on this port: the mail cannot go, the document is made all the same.
  EXPECT_EQ(run({"generate", (work_ / "A2.txt").string(), "--out", (work_ / "out").string(), "--send", "--settings",
                 settingsFile(fe::test::freePort())},
                &output),
            3)
      << output;
  EXPECT_NE(output.find((work_ / "out/A2.XML").string()), std::string::npos) << output;
  EXPECT_EQ(readFile(work_ / "out/A2.XML").rfind("<?xml", 0), 0u);
  EXPECT_EQ(readFile(work_ / "out/A2.PDF").rfind("%PDF", 0), 0u);
  const std::string written = log();
  EXPECT_NE(written.find("\tfallido\tcorreo\t" + (work_ / "out/A2.XML").string() + "\t"), std::string::npos) << written;
  EXPECT_NE(written.find("\tana@cliente.test\t"), std::string::npos) << written;  // the addenda's recipient
  EXPECT_NE(written.find("no se pudo hablar con el servidor de correo"), std::string::npos) << written;
  EXPECT_EQ(written.find(kSmtpPassword), std::string::npos);

  // Once the server is there, the log is all `send --retry` needs, from any folder.
  startSmtp();
  const int before = receivedCount();
  EXPECT_EQ(runProgram({kCommand, "send", "--retry", (work_ / "out" / fe::delivery::kDeliveryLogName).string(),
                        "--settings", settingsFile()},
                       folder_->path(), &output),
            0)
      << output;
  ASSERT_EQ(receivedCount(), before + 1);
  EXPECT_EQ(readFile(received(before + 1, ".env")), "facturas@emisor.test\nana@cliente.test\n");

  // Settings that cannot deliver stop the command before anything is made.
  fs::create_directories(work_ / "bad");
  const struct {
    std::string settings, option, value, mention;
  } refused[] = {
      {"smtp_url = smtp://127.0.0.1:1\n", "--send", "", "mail_from"},
      {"mail_from = a@b.test\n", "--to", "ana@cliente.test", "falta smtp_url"},
      {"upload_user = archivo\n", "--upload", "sftp://127.0.0.1:1/{rfc}", "upload_known_hosts"},
      {"upload_url = ftp://127.0.0.1:1/x\n", "--send", "", "upload_plain_ftp"},
  };
  for (const auto& c : refused) {
    fe::test::writeSecretFile(work_ / "bad.conf", "[delivery]\n" + c.settings);
    std::vector<std::string> args = {"generate", (work_ / "A2.txt").string(), "--out", (work_ / "bad").string(),
                                     "--settings", (work_ / "bad.conf").string(), c.option};
    if (!c.value.empty()) args.push_back(c.value);
    EXPECT_EQ(run(args, &output), 1) << c.settings;
    EXPECT_NE(output.find(c.mention), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(work_ / "bad")) << c.settings;
  }
}

TEST_F(DeliveryAfterSaving, BatchDeliversBesideGenerationAndReportsEachDocument) {
  startSmtp();
  const int before = receivedCount(), loginsBefore = logins();
  const std::vector<std::string> receivers = {"ana@cliente.test", kRefused, "beto@cliente.test; carla@cliente.test"};
  std::vector<std::string> args = {"batch"};
  for (size_t i = 0; i < receivers.size(); ++i) {
    const fs::path layout = work_ / ("B" + std::to_string(i + 1) + ".txt");
    writeFile(layout, invoiceFor(receivers[i]));
    args.push_back(layout.string());
  }
  args.insert(args.end(), {"--jobs", "2", "--out", (work_ / "out").string(), "--send", "--settings", settingsFile()});
  std::string output;
  EXPECT_EQ(run(args, &output), 3) << output;
  EXPECT_NE(output.find("3 documentos, 3 hechos, 0 fallidos"), std::string::npos) << output;
  EXPECT_NE(output.find("entrega: 2 entregados, 1 sin entregar"), std::string::npos) << output;
  // Each document's delivery, as it happens and in the summary.
  EXPECT_NE(output.find("enviado " + args[1] + ": enviado a ana@cliente.test\n"), std::string::npos) << output;
  EXPECT_NE(output.find("enviado " + args[3] + ": enviado a beto@cliente.test; enviado a carla@cliente.test\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("  " + args[2] + ": fallido " + kRefused + ": El envio del email ha fallado para " + kRefused +
                        ". Código de error 550"),
            std::string::npos)
      << output;
  EXPECT_EQ(receivedCount(), before + 3);
  for (const char* name : {"B1", "B2", "B3"}) EXPECT_TRUE(fs::exists(work_ / "out" / (std::string(name) + ".PDF")));
  // One SMTP session per worker, not per message.
  EXPECT_LE(logins() - loginsBefore, 2);
}

TEST_F(DeliveryAfterSaving, WorkerRecordsEachDocumentsDeliveryOnTheResultsStream) {
  startSmtp();
  fe::test::RedisServer redis(work_.path());
  fe::queue::RedisClient client(redis.parsedUrl());
  for (const auto& [name, receiver] : {std::pair<std::string, std::string>{"W1", "ana@cliente.test"}, {"W2", kRefused}})
    client.run({"XADD", "jobs", "*", "kind", "layout", "name", name, "source", name + ".txt", "body", invoiceFor(receiver)});
  fe::test::ChildProcess worker({kCommand, "worker", "--redis", redis.url(), "--stream", "jobs", "--group", "fe", "--out",
                                 (work_ / "out").string(), "--consumer", "w", "--send", "--settings", settingsFile()},
                                work_ / "worker.log");
  ASSERT_TRUE(fe::test::waitFor(
      [&] { return client.run({"XLEN", "jobs:results"}).integer == 2; }, std::chrono::seconds(30)))
      << readFile(work_ / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0) << readFile(work_ / "worker.log");
  const auto entries = client.run({"XRANGE", "jobs:results", "-", "+"}).elements;
  ASSERT_EQ(entries.size(), 2u);
  auto field = [](const fe::queue::RedisValue& entry, const char* name) {
    const fe::queue::RedisValue* value = fe::queue::findField(entry.elements.at(1), name);
    return value ? value->text : std::string("(none)");
  };
  EXPECT_EQ(field(entries[0], "status"), "done");
  EXPECT_EQ(field(entries[0], "delivery"), "delivered");
  EXPECT_EQ(field(entries[0], "delivery_report"), "enviado a ana@cliente.test");
  EXPECT_EQ(field(entries[1], "status"), "done");  // saved: the failed delivery does not undo it
  EXPECT_EQ(field(entries[1], "delivery"), "failed");
  EXPECT_NE(field(entries[1], "delivery_report").find("Código de error 550"), std::string::npos);
  EXPECT_TRUE(fs::exists(work_ / "out/W2.PDF"));
  EXPECT_NE(log().find("\tfallido\tcorreo\t" + (work_ / "out/W2.XML").string()), std::string::npos) << log();
}

// A host that knows only the exports: the [delivery] section beside the library turns delivery
// on; the host gets its XML whether the mail went or not.
TEST_F(DeliveryAfterSaving, HostDeliversThroughTheSettingsBesideTheLibrary) {
  startSmtp();
  const fs::path library = work_ / "lib", host = work_ / "host", out = work_ / "out";
  for (const fs::path& path : {library, host}) fs::create_directories(path);
  fs::copy_file(FE_ENGINE_LIBRARY, library / "libFormatEngine.so");
  fs::copy_file(FE_HOST_ONE_CALL, host / "host_one_call");
  for (const char* name : {"CFDI33NimboInvoiceERP.xtr", "AdendaNimbosys.xtr", "CFDI33Complemento.xtr"})
    fs::copy_file(fs::path(FE_BIN_DIR) / name, host / name);
  writeFile(work_ / "layout.txt", invoiceFor("ana@cliente.test"));
  auto call = [&](const std::string& name) {
    return fe::test::runShell("cd '" + work_.str() + "' && '" + (host / "host_one_call").string() + "' '" +
                              (library / "libFormatEngine.so").string() + "' '" + (work_ / "layout.txt").string() +
                              "' '" + (fs::path(FE_BIN_DIR) / "templates/factura33.xml").string() + "' '" +
                              out.string() + "' " + name);
  };
  const int before = receivedCount();
  fe::test::writeSecretFile(library / "formatengine.conf", deliverySection());
  const fe::test::CommandResult sent = call("H1");
  EXPECT_EQ(sent.out.rfind("<?xml", 0), 0u) << sent.out.substr(0, 300);
  ASSERT_EQ(receivedCount(), before + 1);  // delivered before the call returned
  EXPECT_EQ(readFile(received(before + 1, ".env")), "facturas@emisor.test\nana@cliente.test\n");

  fe::test::writeSecretFile(library / "formatengine.conf", deliverySection(fe::test::freePort()));
  const fe::test::CommandResult down = call("H2");
  EXPECT_EQ(down.out.rfind("<?xml", 0), 0u) << down.out.substr(0, 300);
  EXPECT_EQ(readFile(out / "H2.PDF").rfind("%PDF", 0), 0u);
  EXPECT_NE(log().find("\tfallido\tcorreo\t" + (out / "H2.XML").string() + "\t"), std::string::npos) << log();
  EXPECT_EQ(receivedCount(), before + 1);
}

}  // namespace
