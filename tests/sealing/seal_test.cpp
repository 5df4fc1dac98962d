// Sealing: an independent proof of the seal with xsltproc and openssl, the refusals, what changes
// in the text, the password's sources and the cache of loaded CSDs.
#include "common/base64.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "common/warnings.h"
#include "sealing/cadena_original.h"
#include "sealing/credentials.h"
#include "sealing/openssl_support.h"
#include "sealing/seal_document.h"
#include "sealing/seal_error.h"
#include "seal_test_support.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <thread>

namespace {

using namespace fe::test;
using fe::sealing::Csd;

std::shared_ptr<const Csd> testCsd() {
  return Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword, kCertificate.string(), kKey.string());
}

std::string rootAttribute(const std::string& xml, const std::string& name) {
  std::smatch match;
  const std::string root = xml.substr(xml.find("<cfdi:Comprobante"));
  if (!std::regex_search(root, match, std::regex("\\s" + name + "=\"([^\"]*)\""))) return "(none)";
  return match[1];
}

std::string withoutSealAttributes(const std::string& xml) {
  return std::regex_replace(xml, std::regex(" (Sello|NoCertificado|Certificado)=\"[^\"]*\""), "");
}

class SealOfSample : public ::testing::TestWithParam<const char*> {};

// Our Sello, checked by tools that share no code with us: xsltproc makes the cadena original from
// the shipped stylesheet, openssl verifies the signature with the certificate's public key.
TEST_P(SealOfSample, VerifiesWithOpensslAgainstTheCadenaOfXsltproc) {
  const std::string original = sealableSample(GetParam());
  const std::string sealed = fe::sealing::sealXmlText(original, *testCsd(), GetParam());
  EXPECT_EQ(independentVerification(sealed), "Verified OK");

  EXPECT_EQ(rootAttribute(sealed, "NoCertificado"), kCertificateNumber);
  EXPECT_EQ(rootAttribute(sealed, "Certificado"), fe::encodeBase64(readFile(kCertificate)));
  // Only the three attributes differ from the document that went in.
  EXPECT_EQ(withoutSealAttributes(sealed), withoutSealAttributes(original));
}

INSTANTIATE_TEST_SUITE_P(Samples, SealOfSample,
                         ::testing::Values("cfdi33_factura.xml", "cfdi33_nomina.xml", "cfdi40_factura.xml",
                                           "cfdi40_pago.xml"));

TEST(Seal, WritesTheAttributesADocumentLacksWhereTheSchemaOrdersThem) {
  const std::string bare = withoutSealAttributes(sealableSample("cfdi40_factura.xml"));
  const std::string sealed = fe::sealing::sealXmlText(bare, *testCsd(), "bare.xml");
  const std::string root = sealed.substr(sealed.find("<cfdi:Comprobante"), 2000);
  EXPECT_NE(root.find("Fecha=\"2024-06-15T10:00:00\" Sello=\""), std::string::npos) << root.substr(0, 600);
  EXPECT_NE(root.find("FormaPago=\"03\" NoCertificado=\"30001000000500003416\" Certificado=\"MII"), std::string::npos);
  EXPECT_EQ(withoutSealAttributes(sealed), bare);
}

// Every refusal: nothing is sealed, the error says why, and the password never shows.
TEST(Seal, RefusesWithAClearErrorThatNeverShowsThePassword) {
  const std::string wrongPassword = "Contrasena-Equivocada-77";
  struct Case {
    const char* what;
    fs::path certificate, key;
    std::string password;
    std::string fecha, rfc;  // empty: the sample's own (valid) ones
    const char* expected;
  };
  const Case cases[] = {
      {"wrong password", kCertificate, kKey, wrongPassword, "", "", "contraseña de la llave privada"},
      {"key of another certificate", kCertificate, kFixtures / "other_key.key", kPassword, "", "",
       "no corresponde al certificado"},
      {"certificate not yet valid", kCertificate, kKey, kPassword, "2023-05-01T12:00:00", "", "no es vigente"},
      {"certificate expired", kCertificate, kKey, kPassword, "2027-06-01T12:00:00", "", "no es vigente"},
      {"issuer of another RFC", kCertificate, kKey, kPassword, "", "AAA010101AAA", "es del RFC EKU9003173C9"},
      {"e.firma instead of a CSD", kFixtures / "fiel.cer", kFixtures / "fiel.key", kPassword, "", "", "e.firma (FIEL)"},
      {"certificate file that is not one", kKey, kKey, kPassword, "", "", "no es un certificado X.509"},
      {"key file that is not one", kCertificate, kCertificate, kPassword, "", "", "no es una llave privada PKCS#8"},
      {"key under an old scheme, right password", kCertificate, kFixtures / "md5_des.key", kPassword, "", "",
       "pbeWithMD5AndDES-CBC, un esquema antiguo que no se admite"},
  };
  for (const auto& c : cases) {
    std::string xml = sealableSample("cfdi40_factura.xml");
    if (!c.fecha.empty()) xml = fe::sealing::setRootAttribute(xml, "Fecha", c.fecha, {});
    if (!c.rfc.empty()) xml = std::regex_replace(xml, std::regex("(<cfdi:Emisor Rfc=\")[^\"]*"), "$1" + c.rfc);
    const auto seal = [&] {
      auto csd =
          Csd::fromFiles(readFile(c.certificate), readFile(c.key), c.password, c.certificate.string(), c.key.string());
      fe::sealing::sealXmlText(xml, *csd, "doc.xml");
    };
    EXPECT_TRUE(throwsErrorHiding(c.password, seal, fe::kind::ESealError, c.expected)) << c.what;
  }
}

// A certificate whose key usage is not a CSD's, made by the test (self-signed, key 0600 PKCS#8).
std::string keyUsageRefusal(const ScratchDir& folder, const std::string& extension) {
  const fs::path pem = folder.path() / "k.pem", key = folder.path() / "k.key", cer = folder.path() / "k.cer";
  const auto made = runShell("openssl genrsa -out " + quoted(pem) + " 2048 2>/dev/null && openssl pkcs8 -topk8 -in " +
                             quoted(pem) + " -outform DER -out " + quoted(key) + " -passout pass:" + kPassword +
                             " && openssl req -x509 -new -key " + quoted(pem) + " -subj /CN=x -days 1 -outform DER" +
                             " -config /dev/null " + extension + " -out " + quoted(cer));
  EXPECT_EQ(made.status, 0) << made.out;
  try {
    Csd::fromFiles(readFile(cer), readFile(key), kPassword, "k.cer", "k.key");
  } catch (const fe::Error& e) {
    return e.message();
  }
  return "";
}

TEST(Seal, KeyUsageThatIsNotACsdsSaysWhatIsWrong) {
  const ScratchDir folder;
  EXPECT_NE(keyUsageRefusal(folder, "").find("no declara el uso de su llave (extensión keyUsage)"), std::string::npos);
  EXPECT_NE(keyUsageRefusal(folder, "-addext keyUsage=keyEncipherment").find("no permite la firma digital"),
            std::string::npos);
  EXPECT_NE(keyUsageRefusal(folder, "-addext keyUsage=digitalSignature,keyEncipherment").find("e.firma (FIEL)"),
            std::string::npos);
}

// Fecha is Mexican wall-clock time in one of the zones UTC-5 to UTC-8: the seal is refused only
// when none of them puts it inside the certificate's validity (18 May 2023 to 18 May 2027,
// 11:43:51 UTC), and a date that does not exist is refused.
TEST(Seal, FechaIsCheckedInEveryMexicanZone) {
  const struct {
    const char* fecha;
    bool sealed;
  } cases[] = {
      {"2023-05-18T04:00:00", true},   // 12:00 UTC at UTC-8 only
      {"2023-05-18T03:40:00", false},  // 11:40 UTC at the latest
      {"2027-05-18T06:40:00", true},   // 11:40 UTC at UTC-5 only
      {"2027-05-18T06:50:00", false},  // 11:50 UTC at the earliest
      {"2024-02-30T10:00:00", false},  // no such day
      {"2024-06-15T24:30:00", false},
  };
  const fe::ScopedNow fixed(std::chrono::system_clock::from_time_t(1718488800));  // 2024-06-15T22:00:00Z
  const fe::WarningSink quiet([](std::string_view) {});
  for (const auto& c : cases) {
    const std::string xml = fe::sealing::setRootAttribute(sealableSample("cfdi40_factura.xml"), "Fecha", c.fecha, {});
    bool sealed = true;
    try {
      fe::sealing::sealXmlText(xml, *testCsd(), "doc.xml");
    } catch (const fe::Error& e) {
      sealed = false;
      EXPECT_EQ(e.kindName(), fe::kind::ESealError) << c.fecha;
    }
    EXPECT_EQ(sealed, c.sealed) << c.fecha;
  }
}

// A stamped CFDI is refused unless forced; a Fecha no stamping service would take now is sealed
// with a warning.
TEST(Seal, StampedDocumentsAndUnstampableDatesAreNamed) {
  const std::string stamped =
      fe::sealing::setRootAttribute(readFile(kSamples / "cfdi40_factura.xml"), "Fecha", "2024-06-15T10:00:00", {});
  EXPECT_TRUE(throwsErrorHiding(
      kPassword, [&] { fe::sealing::sealXmlText(stamped, *testCsd(), "doc.xml"); }, fe::kind::ESealError,
      "ya está timbrado (UUID D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE)"));
  const struct {
    const char* what;
    const std::string* xml;
    time_t now;
    std::vector<std::string> warnings;  // pieces, one warning each, in order
  } cases[] = {
      {"two hours old", nullptr, 1718488800, {}},
      {"in the future", nullptr, 1718445600, {"está en el futuro en todas las zonas horarias de México"}},
      {"four days old", nullptr, 1718841600, {"tiene más de 72 horas"}},
      {"old and the certificate expired since", nullptr, 1830297600, {"tiene más de 72 horas", "venció el 2027-05-18"}},
      {"stamped and forced", &stamped, 1718488800, {"ya está timbrado"}},
  };
  for (const auto& c : cases) {
    const fe::ScopedNow fixed(std::chrono::system_clock::from_time_t(c.now));
    std::vector<std::string> warnings;
    const fe::WarningSink sink([&](std::string_view message) { warnings.emplace_back(message); });
    const std::string xml = c.xml ? *c.xml : sealableSample("cfdi40_factura.xml");
    EXPECT_NO_THROW(fe::sealing::sealXmlText(xml, *testCsd(), "doc.xml", c.xml != nullptr)) << c.what;
    ASSERT_EQ(warnings.size(), c.warnings.empty() ? 0u : 1u) << c.what;
    size_t from = 0;
    for (const auto& piece : c.warnings) {
      from = warnings[0].find(piece, from);
      EXPECT_NE(from, std::string::npos) << c.what << ": " << warnings[0];
    }
  }
}

TEST(SealPassword, ComesFromAPrivateFileOrTheEnvironment) {
  ScratchDir folder;
  writeFile(folder / "private", std::string(kPassword) + "\r\n", 0600);
  EXPECT_EQ(fe::readPasswordFile((folder / "private").string(), fe::kind::ESealError).view(), kPassword);

  writeFile(folder / "shared", kPassword, 0644);
  writeFile(folder / "group", kPassword, 0640);
  writeFile(folder / "empty", "\n", 0600);
  const std::pair<const char*, const char*> refused[] = {{"shared", fe::kind::ESealError},
                                                         {"group", fe::kind::ESealError},
                                                         {"empty", fe::kind::ESealError},
                                                         {"missing", fe::kind::EFileError}};
  for (const auto& [name, kind] : refused) {
    EXPECT_TRUE(throwsErrorHiding(
        kPassword, [&] { fe::readPasswordFile((folder / name).string(), fe::kind::ESealError); }, kind,
        (folder / name).string()))
        << name;
  }

  ::setenv(fe::sealing::kPasswordVariable, kPassword, 1);
  EXPECT_EQ(fe::sealing::passwordFor({kCertificate.string(), kKey.string(), ""}).view(), kPassword);
  ::unsetenv(fe::sealing::kPasswordVariable);
  EXPECT_THROW(fe::sealing::passwordFor({kCertificate.string(), kKey.string(), ""}), fe::Error);
}

TEST(SealCache, LoadsEachKeyOnceAndAgainWhenItsFileChanges) {
  ScratchDir folder;
  fs::copy_file(kCertificate, folder / "csd.cer");
  fs::copy_file(kKey, folder / "csd.key");
  writeFile(folder / "password", kPassword, 0600);
  const fe::sealing::CsdFiles files{(folder / "csd.cer").string(), (folder / "csd.key").string(),
                                    (folder / "password").string()};
  auto first = fe::sealing::loadCsd(files);
  EXPECT_EQ(fe::sealing::loadCsd(files), first);
  // Another key under the same name is read afresh, and then refused as not the certificate's.
  fs::copy_file(kFixtures / "other_key.key", folder / "csd.key", fs::copy_options::overwrite_existing);
  fs::last_write_time(folder / "csd.key", fs::last_write_time(folder / "csd.key") + std::chrono::seconds(5));
  EXPECT_THROW(fe::sealing::loadCsd(files), fe::Error);
}

// A new pair copied with the old one's sizes and times (the same RFC renewed, `cp -p`) is another
// CSD: the cache goes by what the files hold.
TEST(SealCache, NewFilesWithTheOldSizesAndTimesAreReadAfresh) {
  ScratchDir folder;
  writeFile(folder / "password", kPassword, 0600);
  const fe::sealing::CsdFiles files{(folder / "csd.cer").string(), (folder / "csd.key").string(),
                                    (folder / "password").string()};
  std::string certificate = readFile(kCertificate);
  writeFile(folder / "csd.cer", certificate, 0644);
  fs::copy_file(kKey, folder / "csd.key");
  const auto when = fs::last_write_time(folder / "csd.cer");
  auto first = fe::sealing::loadCsd(files);
  // The same size and time, one byte of the signature changed: still parses, another certificate.
  certificate[certificate.size() - 1] ^= 1;
  writeFile(folder / "csd.cer", certificate, 0644);
  fs::last_write_time(folder / "csd.cer", when);
  auto second = fe::sealing::loadCsd(files);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->certificateBase64(), fe::encodeBase64(certificate));
}

// A certificate or key that is a FIFO, a device, huge, or that others may replace is refused
// before it is read.
TEST(SealCache, CertificateAndKeyMustBeSmallRegularFilesOnlyTheirOwnerChanges) {
  ScratchDir folder;
  writeFile(folder / "password", kPassword, 0600);
  fs::copy_file(kCertificate, folder / "csd.cer");
  writeFile(folder / "shared.key", readFile(kKey), 0666);
  writeFile(folder / "big.key", std::string(fe::sealing::kMaxCsdFileBytes + 1, '\x30'), 0600);
  ASSERT_EQ(::mkfifo((folder / "fifo.key").c_str(), 0600), 0);
  fs::create_directory(folder / "open");
  ::chmod((folder / "open").c_str(), 0777);
  fs::copy_file(kKey, folder / "open" / "csd.key");
  const struct {
    fs::path certificate, key;
    const char* expected;
  } cases[] = {
      {folder / "csd.cer", folder / "shared.key", "chmod go-w"},
      {folder / "csd.cer", folder / "big.key", "el máximo es"},
      {folder / "csd.cer", folder / "fifo.key", "no es un archivo regular"},
      {folder / "csd.cer", "/dev/zero", "no es un archivo regular"},
      {"/dev/zero", kKey, "no es un archivo regular"},
      {folder / "csd.cer", folder / "open" / "csd.key", "chmod o-w"},
  };
  for (const auto& c : cases) {
    const fe::sealing::CsdFiles files{c.certificate.string(), c.key.string(), (folder / "password").string()};
    EXPECT_TRUE(throwsError([&] { fe::sealing::loadCsd(files); }, fe::kind::ESealError, c.expected)) << c.key;
  }
}

// Threads asking at once for a CSD not yet loaded share one decryption (a strong key costs
// seconds of processor time each).
TEST(SealCache, FirstCallsAtOnceDecryptTheKeyOnce) {
  ScratchDir folder;
  writeFile(folder / "password", kPassword, 0600);
  fs::copy_file(kCertificate, folder / "csd.cer");
  writeFile(folder / "csd.key", readFile(kKey) + " ", 0600);  // bytes no earlier test loaded
  const fe::sealing::CsdFiles files{(folder / "csd.cer").string(), (folder / "csd.key").string(),
                                    (folder / "password").string()};
  constexpr int kThreads = 8;
  std::vector<std::shared_ptr<const fe::sealing::Csd>> loaded(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      loaded[i] = fe::sealing::loadCsd(files);
    });
  for (auto& thread : threads) thread.join();
  for (const auto& csd : loaded) EXPECT_EQ(csd, loaded[0]);
}

}  // namespace
