// The parts of delivery that need no server: message format, addresses, folder patterns, URLs,
// settings and the log that --retry reads.
#include "common/error.h"
#include "delivery/delivery_error.h"
#include "delivery/delivery_log.h"
#include "delivery/delivery_settings.h"
#include "delivery/document_facts.h"
#include "delivery/mime_message.h"
#include "delivery/remote_folder.h"
#include "delivery/server_url.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace fe::delivery;
using fe::test::throwsError;

TEST(DeliveryUnit, HeaderTextIsEncodedWordsOnlyWhenNotAscii) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"Factura A1", "Factura A1"},
      {"Año", "=?UTF-8?B?QcOxbw==?="},
      // 46 bytes: the word breaks before the two-byte ñ instead of through it.
      {std::string(44, 'a') + "ñ", "=?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE=?=\r\n =?UTF-8?B?w7E=?="},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeHeaderText(c.text), c.encoded) << c.text;
}

TEST(DeliveryUnit, OnlyPlainAddressesGoIntoCommandsAndHeaders) {
  for (const char* good : {"ana@cliente.test", "a.b+c@x.mx"}) EXPECT_TRUE(isPlainAddress(good)) << good;
  for (const char* bad : {"", "ana", "@x.mx", "ana@", "a@b@c", "ana @x.mx", "ana@x.mx\r\nRCPT TO:<b@x>",
                          "<ana@x.mx>", "\"a\"@x.mx"})
    EXPECT_FALSE(isPlainAddress(bad)) << bad;
}

TEST(DeliveryUnit, AddressFieldsSplitOnSemicolonsAndCommasOnce) {
  std::vector<std::string> addresses;
  appendAddresses(" ana@x.mx ;beto@x.mx,, ana@x.mx ; ", addresses);
  appendAddresses("carla@x.mx", addresses);
  EXPECT_EQ(addresses, (std::vector<std::string>{"ana@x.mx", "beto@x.mx", "carla@x.mx"}));
}

TEST(DeliveryUnit, RemoteFolderValuesCannotClimbOrSplitThePath) {
  DocumentFacts facts;
  facts.date = "2023-02-10T09:15:00";
  struct Case {
    std::string rfc, pattern, url;
  } cases[] = {
      {"EKU9003173C9", "sftp://h/f/{rfc}/{yyyy}/{mm}", "sftp://h/f/EKU9003173C9/2023/02/"},
      {"../../etc", "sftp://h/f/{rfc}", "sftp://h/f/______etc/"},
      {"A/B\\C:D", "ftp://h/{rfc}/", "ftp://h/A_B_C_D/"},
      {"ÑAÑ&850101", "sftp://h/{rfc}", "sftp://h/%C3%91A%C3%91%26850101/"},
      {"", "sftp://h/{rfc}", "sftp://h/_/"},
  };
  for (const Case& c : cases) {
    facts.issuerRfc = c.rfc;
    EXPECT_EQ(remoteFolderUrl(c.pattern, facts), c.url) << c.rfc;
  }
  EXPECT_TRUE(throwsError([&] { remoteFolderUrl("sftp://h/{anio}", facts); }, fe::kind::EDeliveryError, "{anio}"));
  facts.date = "";
  EXPECT_TRUE(throwsError([&] { remoteFolderUrl("sftp://h/{yyyy}", facts); }, fe::kind::EDeliveryError, "Fecha"));
}

TEST(DeliveryUnit, UrlsWithPasswordsAreRefusedWithoutRepeatingThem) {
  EXPECT_TRUE(fe::test::throwsErrorHiding("pw123", [] { parseServerUrl("sftp://u:pw123@h/x", "upload_url"); },
                                          fe::kind::EDeliveryError, "upload_url", "contraseña"));
  const ServerUrl url = parseServerUrl("SFTP://u@h:2222/a/b", "upload_url");
  EXPECT_EQ(url.scheme + "|" + url.user + "|" + url.host + "|" + url.port + "|" + url.path, "sftp|u|h|2222|/a/b");
}

TEST(DeliveryUnit, SettingsAreCheckedKeyByKey) {
  fe::test::ScratchDir folder;
  auto read = [&](const std::string& text) {
    fe::test::writeFile(folder / "formatengine.conf", text, 0600);
    ::chmod((folder / "formatengine.conf").c_str(), 0600);
    return readDeliverySettings(fe::SettingsFile::read((folder / "formatengine.conf").string(), "EDeliveryError"));
  };
  const DeliverySettings settings =
      read("[delivery]\nsmtp_url = smtps://smtp.x.mx:465\nmail_from = f@x.mx\nmail_copy_to_issuer = si\n"
           "upload_url = sftp://h/{rfc}\nupload_known_hosts = kh\ntimeout_seconds = 12\n");
  ASSERT_TRUE(settings.mail && settings.upload);
  EXPECT_TRUE(settings.mail->copyToIssuer);
  EXPECT_EQ(settings.upload->knownHosts, (folder / "kh").string());
  EXPECT_EQ(settings.timeout.count(), 12);
  EXPECT_FALSE(read("[sealing]\nx = 1\n").mail);
  // A login without upload_url serves the folder a command names with --upload.
  const DeliverySettings loginOnly = read("[delivery]\nupload_user = u\nupload_known_hosts = kh\n");
  ASSERT_TRUE(loginOnly.upload);
  EXPECT_EQ(loginOnly.upload->user, "u");
  EXPECT_FALSE(loginOnly.uploadConfigured());
  EXPECT_TRUE(settings.uploadConfigured());
  struct Case {
    const char* text;
    const char* mention;
  } bad[] = {
      {"[delivery]\nsmtp_pasword_file = x\n", "smtp_pasword_file"},
      {"[delivery]\nsmtp_url = smtp://h\n", "mail_from"},
      {"[delivery]\nupload_url = sftp://h\nupload_overwrite = quizas\n", "línea 3"},
      {"[delivery]\ntimeout_seconds = 0\n", "timeout_seconds"},
  };
  for (const Case& c : bad) EXPECT_TRUE(throwsError([&] { read(c.text); }, fe::kind::EDeliveryError, c.mention)) << c.text;
}

TEST(DeliveryUnit, RetryTakesWhatFailedAndWasNotDeliveredSince) {
  fe::test::ScratchDir folder;
  const std::string log = deliveryLogPath(folder.str());
  auto add = [&](bool ok, Channel channel, const char* xml, const char* target) {
    ASSERT_TRUE(appendDeliveryEntry(log, {ok, channel, xml, "", target, "texto\tcon\ttabuladores"}));
  };
  add(false, Channel::mail, "/o/A.XML", "ana@x.mx");
  add(false, Channel::mail, "/o/A.XML", "beto@x.mx");
  add(true, Channel::mail, "/o/A.XML", "ana@x.mx");
  add(false, Channel::upload, "/o/A.XML", "sftp://h/A.XML");
  add(true, Channel::mail, "/o/B.XML", "ana@x.mx");
  std::vector<std::string> pending;
  for (const DeliveryEntry& entry : pendingDeliveries(log))
    pending.push_back(entry.xmlPath + " " + entry.target + " " + entry.text);
  EXPECT_EQ(pending, (std::vector<std::string>{"/o/A.XML beto@x.mx texto con tabuladores",
                                               "/o/A.XML sftp://h/A.XML texto con tabuladores"}));
}

}  // namespace
