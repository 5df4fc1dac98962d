// Filing documents on real servers on 127.0.0.1: SFTP (asyncssh, host key made by the server for
// this test), FTPS with explicit TLS and plain FTP (pyftpdlib), one of them cutting uploads in the
// middle.
#include "common/error.h"
#include "delivery/delivery_error.h"
#include "delivery/document_deliverer.h"
#include "delivery/uploader.h"
#include "delivery_test_support.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace fe::delivery;
using fe::test::readFile;
using fe::test::ScratchDir;
using fe::test::TestServer;
using fe::test::writeFile;

constexpr const char* kUser = "archivo";
constexpr const char* kPassword = "S3creto-de-subida";

std::vector<std::string> filesUnder(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), root).string());
  std::sort(names.begin(), names.end());
  return names;
}

class UploadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchDir;
    for (const char* root : {"sftp", "ftp", "ftps", "cut"}) fs::create_directories(*folder_ / root);
    fe::test::makeCertificate(folder_->path());
    auto common = [](const char* root) {
      return std::vector<std::string>{"--root", (*folder_ / root).string(), "--user", kUser, "--password", kPassword};
    };
    std::vector<std::string> sftp = common("sftp");
    sftp.insert(sftp.end(), {"--host-key-out", (*folder_ / "known_hosts").string(), "--fingerprint-out",
                             (*folder_ / "fingerprint").string()});
    sftp_ = new TestServer("sftp_server.py", sftp, folder_->path());
    ftp_ = new TestServer("ftp_server.py", common("ftp"), folder_->path());
    std::vector<std::string> tls = common("ftps");
    tls.insert(tls.end(), {"--cert", (*folder_ / "cert.pem").string(), "--key", (*folder_ / "key.pem").string()});
    fs::create_directories(*folder_ / "ftps-server");
    ftps_ = new TestServer("ftp_server.py", tls, *folder_ / "ftps-server");
    std::vector<std::string> cut = common("cut");
    cut.insert(cut.end(), {"--cut-after", "65536"});
    fs::create_directories(*folder_ / "cut-server");
    cut_ = new TestServer("ftp_server.py", cut, *folder_ / "cut-server");
    fe::test::writeSecretFile(*folder_ / "upload.password", kPassword);
  }
  static void TearDownTestSuite() {
    delete sftp_;
    delete ftp_;
    delete ftps_;
    delete cut_;
    delete folder_;
  }

  static DeliverySettings settings(const std::string& url) {
    DeliverySettings settings;
    UploadSettings upload;
    upload.url = url;
    upload.user = kUser;
    upload.passwordFile = (*folder_ / "upload.password").string();
    upload.knownHosts = (*folder_ / "known_hosts").string();
    settings.upload = upload;
    settings.timeout = std::chrono::seconds(10);
    return settings;
  }
  static std::string sftpUrl(const std::string& path) {
    return "sftp://127.0.0.1:" + std::to_string(sftp_->port()) + path;
  }
  static std::string ftpUrl(const TestServer* server, const std::string& path) {
    return "ftp://127.0.0.1:" + std::to_string(server->port()) + path;
  }

  DocumentFiles saveDocument(const std::string& name, const std::string& pdfBytes = "%PDF-1.4 x") {
    return fe::test::saveSampleDocument(documents_.path(), name, "ana@cliente.test", pdfBytes);
  }
  std::vector<DeliveryEntry> upload(const DeliverySettings& settings, const DocumentFiles& files) {
    DocumentDeliverer deliverer(settings);
    DeliveryRequest request;
    request.upload = true;
    return deliverer.deliver(files, request, deliveryLogPath(documents_.str()));
  }

  ScratchDir documents_;
  static inline ScratchDir* folder_ = nullptr;
  static inline TestServer *sftp_ = nullptr, *ftp_ = nullptr, *ftps_ = nullptr, *cut_ = nullptr;
};

TEST_F(UploadTest, SftpFilesIntoTheDocumentsFolderAndNeverOverwritesUnlessAsked) {
  const DocumentFiles files = saveDocument("FB501", fe::test::allByteValues(50));
  const DeliverySettings patterned = settings(sftpUrl("/archivo/{rfc}/{yyyy}/{mm}"));
  for (const DeliveryEntry& entry : upload(patterned, files)) EXPECT_TRUE(entry.delivered) << entry.text;
  const fs::path folder = *folder_ / "sftp/archivo/EKU9003173C9/2023/02";
  EXPECT_EQ(filesUnder(*folder_ / "sftp"), (std::vector<std::string>{"archivo/EKU9003173C9/2023/02/FB501.PDF",
                                                                     "archivo/EKU9003173C9/2023/02/FB501.XML"}));
  EXPECT_TRUE(readFile(folder / "FB501.PDF") == fe::test::allByteValues(50));

  writeFile(files.pdfPath, "%PDF-1.4 changed");
  for (const DeliveryEntry& entry : upload(patterned, files)) {
    EXPECT_FALSE(entry.delivered);
    EXPECT_NE(entry.text.find("Ya existe"), std::string::npos) << entry.text;
  }
  EXPECT_TRUE(readFile(folder / "FB501.PDF") == fe::test::allByteValues(50));

  DeliverySettings overwriting = patterned;
  overwriting.upload->overwrite = true;
  for (const DeliveryEntry& entry : upload(overwriting, files)) EXPECT_TRUE(entry.delivered) << entry.text;
  EXPECT_EQ(readFile(folder / "FB501.PDF"), "%PDF-1.4 changed");
}

TEST_F(UploadTest, SftpHostKeyIsCheckedByFingerprintOrKnownHosts) {
  writeFile(documents_ / "empty_known_hosts", "");
  struct Case {
    const char* what;
    std::string knownHosts, fingerprint;
    bool accepted;
  } cases[] = {
      {"fingerprint", "", readFile(*folder_ / "fingerprint"), true},
      {"known hosts", (*folder_ / "known_hosts").string(), "", true},
      {"host missing from known hosts", (documents_ / "empty_known_hosts").string(), "", false},
      {"other fingerprint", "", "ChnHBWR8GZkCsn9PbPdn3avzeMriXZyUAHt05mTAaA4", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    DeliverySettings keyed = settings(sftpUrl("/llaves/" + std::to_string(n++)));
    keyed.upload->knownHosts = c.knownHosts;
    keyed.upload->hostKeySha256 = c.fingerprint;
    for (const DeliveryEntry& entry : upload(keyed, saveDocument("FB502")))
      EXPECT_EQ(entry.delivered, c.accepted) << c.what << ": " << entry.text;
  }
  EXPECT_EQ(filesUnder(*folder_ / "sftp/llaves"),
            (std::vector<std::string>{"0/FB502.PDF", "0/FB502.XML", "1/FB502.PDF", "1/FB502.XML"}));
}

TEST_F(UploadTest, PlainFtpOnlyWhenAskedForByNameAndNeverWithCredentialsInTheUrl) {
  DeliverySettings plain = settings(ftpUrl(ftp_, "/{rfc}"));
  EXPECT_TRUE(fe::test::throwsError([&] { Uploader(*plain.upload, "", plain.timeout); }, fe::kind::EDeliveryError,
                                    "upload_plain_ftp = si"));
  DeliverySettings withPassword = settings("sftp://archivo:OtroSecreto@127.0.0.1/x");
  EXPECT_TRUE(fe::test::throwsErrorHiding(
      "OtroSecreto", [&] { Uploader(*withPassword.upload, "", plain.timeout); }, fe::kind::EDeliveryError,
      "lleva una contraseña"));

  plain.upload->plainFtp = true;
  for (const DeliveryEntry& entry : upload(plain, saveDocument("FB503"))) EXPECT_TRUE(entry.delivered) << entry.text;
  EXPECT_EQ(filesUnder(*folder_ / "ftp"),
            (std::vector<std::string>{"EKU9003173C9/FB503.PDF", "EKU9003173C9/FB503.XML"}));
}

TEST_F(UploadTest, FtpsWithExplicitTlsFilesWholeFilesAndChecksTheCertificate) {
  const std::string url = "ftps://127.0.0.1:" + std::to_string(ftps_->port()) + "/{rfc}/{yyyy}";
  DeliverySettings tls = settings(url);
  tls.caFile = (*folder_ / "cert.pem").string();
  const DocumentFiles files = saveDocument("FB505", fe::test::allByteValues(300));
  for (const DeliveryEntry& entry : upload(tls, files)) EXPECT_TRUE(entry.delivered) << entry.text;
  EXPECT_EQ(filesUnder(*folder_ / "ftps"), (std::vector<std::string>{"EKU9003173C9/2023/FB505.PDF",
                                                                     "EKU9003173C9/2023/FB505.XML"}));
  EXPECT_TRUE(readFile(*folder_ / "ftps/EKU9003173C9/2023/FB505.PDF") == fe::test::allByteValues(300));

  // A server whose certificate nobody vouches for gets nothing, not even the login.
  DeliverySettings untrusted = settings(url);
  for (const DeliveryEntry& entry : upload(untrusted, saveDocument("FB506"))) {
    EXPECT_FALSE(entry.delivered);
    EXPECT_NE(entry.text.find("certificate"), std::string::npos) << entry.text;
  }
  EXPECT_FALSE(fs::exists(*folder_ / "ftps/EKU9003173C9/2023/FB506.XML"));
}

TEST_F(UploadTest, AnUploadCutInTheMiddleLeavesNothingUnderTheFinalName) {
  DeliverySettings cutting = settings(ftpUrl(cut_, "/cortes"));
  cutting.upload->plainFtp = true;
  const DocumentFiles files = saveDocument("FB504", fe::test::allByteValues(4096));  // 1 MiB, cut at 64 KiB
  const std::vector<DeliveryEntry> entries = upload(cutting, files);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].delivered) << entries[0].text;  // the small XML goes whole
  EXPECT_FALSE(entries[1].delivered);
  EXPECT_NE(entries[1].text.find("No se pudo subir FB504.PDF"), std::string::npos) << entries[1].text;
  EXPECT_FALSE(fs::exists(*folder_ / "cut/cortes/FB504.PDF"));
  EXPECT_TRUE(readFile(files.pdfPath) == fe::test::allByteValues(4096));
  EXPECT_NE(readFile(deliveryLogPath(documents_.str())).find("\tfallido\tservidor\t"), std::string::npos);
}

}  // namespace
