// The stamp, cancel, status and validate commands against the stand-in, as a user runs them: a
// settings file with a [stamping] section, credentials in an owner-only file, and no secret in
// any output.
#include "seal_test_support.h"
#include "services/stamp_file.h"
#include "services/stamping_client.h"
#include "services/status_client.h"
#include "services/transaction_id.h"
#include "standin_fixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;
using fe::services::ServiceKind;

const std::string kCommand = std::string(FE_BIN_DIR) + "/formatengine";

class StampingCommands : public ::testing::Test {
 protected:
  // The settings of a user of `standin`, and a sealed invoice saved as doc.xml.
  void prepare(const Standin& standin, const char* service) {
    const auto& pki = TestPki::get();
    writeFile(
        folder / "formatengine.conf",
        "[stamping]\nservice = " + std::string(service) + "\necodex_url = " + standin.base() +
            "/ecodex\nsifei_url = " + standin.base() + "/sifei\nstatus_url = " + standin.base() +
            "/consulta\nca_file = " + pki.tlsCertificate.string() + "\ncredentials_file = " + pki.credentials.string() +
            "\nstamp_certificates = " + pki.stampCertificates.string() + "\naccount_rfc = EKU9003173C9\ntimeout = 5\n",
        0600);
    writeFile(folder / "password", std::string(kPassword) + "\n", 0600);
    writeFile(folder / "doc.xml", freshSealedInvoice(), 0644);
  }
  CommandResult run(const std::string& arguments) {
    CommandResult result = runShell(kCommand + " " + arguments + " --settings " + quoted(folder / "formatengine.conf"));
    for (const char* secret : {kIntegrator, kSifeiUser, kSifeiPassword, kPassword})
      EXPECT_EQ(result.out.find(secret), std::string::npos) << "a secret in: " << result.out;
    return result;
  }
  std::string csdOptions() {
    return " --cer " + quoted(kCertificate) + " --key " + quoted(kKey) + " --password-file " +
           quoted(folder / "password");
  }
  ScratchDir folder;
};

// Stamped by each service, the file validates with the stand-in's certificate; without it the
// stamp's seal is a warning; with a changed SelloSAT it is a finding.
TEST_F(StampingCommands, StampThenValidateThroughEachService) {
  for (const char* service : {"ecodex", "sifei"}) {
    SCOPED_TRACE(service);
    Standin standin;
    prepare(standin, service);
    const auto stamped = run("stamp " + quoted(folder / "doc.xml"));
    ASSERT_EQ(stamped.status, 0) << stamped.out;
    EXPECT_TRUE(std::regex_search(stamped.out, std::regex("doc.xml: timbrado [0-9A-F-]{36}\n"))) << stamped.out;
    EXPECT_FALSE(fs::exists(folder / ("doc.xml" + std::string(fe::services::kTransactionSuffix))));

    const std::string certificates = " --stamp-certificates " + quoted(TestPki::get().stampCertificates);
    auto checked = runShell(kCommand + " validate " + quoted(folder / "doc.xml") + certificates);
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("doc.xml: válido\n"), std::string::npos) << checked.out;
    checked = runShell(kCommand + " validate --json " + quoted(folder / "doc.xml"));
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("\"code\": \"stamp.sello-sat-unverified\""), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("\"severity\": \"warning\""), std::string::npos) << checked.out;

    std::string forged = readFile(folder / "doc.xml");
    char& first = forged[forged.find("SelloSAT=\"") + 10];
    first = first == 'A' ? 'B' : 'A';
    writeFile(folder / "forged.xml", forged);
    checked = runShell(kCommand + " validate " + quoted(folder / "forged.xml") + certificates);
    EXPECT_EQ(checked.status, 1) << checked.out;
    EXPECT_NE(
        checked.out.find("[stamp.sello-sat] /cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital/@SelloSAT"),
        std::string::npos)
        << checked.out;
  }
}

// A run that sent a document and never learnt the outcome left its TransaccionID beside it: the
// next run gets that stamp from the service instead of stamping the document again.
TEST_F(StampingCommands, ARunAfterACrashTakesTheStampAlreadyMade) {
  Standin standin({"--stamps", "5"});
  prepare(standin, "ecodex");
  const std::int64_t transaction = fe::services::newTransactionId();
  {
    auto settings = standin.settings(ServiceKind::Ecodex);
    auto credentials = fe::services::loadCredentials(settings);
    fe::services::HttpTransport transport(settings.transport);
    fe::services::makeStampingClient(settings, credentials, transport)
        ->stamp(readFile(folder / "doc.xml"), transaction);
  }
  writeFile(folder / "doc.xml.transaccion", std::to_string(transaction) + "\n");
  const auto stamped = run("stamp " + quoted(folder / "doc.xml"));
  EXPECT_EQ(stamped.status, 0) << stamped.out;
  EXPECT_EQ(standin.stamps(), 1);
  EXPECT_FALSE(fs::exists(folder / "doc.xml.transaccion"));
  const auto account = run("stamp --account");
  EXPECT_NE(account.out.find("EKU9003173C9: 4 timbres disponibles de 5"), std::string::npos) << account.out;
}

// --fetch saves the service's copy of a stamped document (Ecodex ObtenerTimbrado by UUID, SIFEI
// getXML), checked as a stamp; an unknown UUID is the provider's fault and writes nothing.
TEST_F(StampingCommands, FetchSavesTheStampedDocumentByItsUuid) {
  Standin standin;
  struct Case {
    const char* service;
    const char* notFound;
  };
  int hoursAgo = 0;  // one stand-in for both: a document of its own for each
  for (const Case& c : {Case{"ecodex", "FallaServicio 802"}, Case{"sifei", "802"}}) {
    SCOPED_TRACE(c.service);
    prepare(standin, c.service);
    writeFile(folder / "doc.xml", freshSealedInvoice(hoursAgo++));
    ASSERT_EQ(run("stamp " + quoted(folder / "doc.xml")).status, 0);
    const std::string stamped = readFile(folder / "doc.xml");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(stamped, match, std::regex("TimbreFiscalDigital[^>]* UUID=\"([0-9A-F-]{36})\"")));
    const std::string uuid = match[1];

    const auto fetched = run("stamp --fetch " + uuid + " --out " + quoted(folder / "copy.xml"));
    ASSERT_EQ(fetched.status, 0) << fetched.out;
    EXPECT_NE(fetched.out.find("copy.xml: comprobante " + uuid), std::string::npos) << fetched.out;
    EXPECT_EQ(readFile(folder / "copy.xml"), stamped);
    fs::remove(folder / "copy.xml");

    const auto unknown = run("stamp --fetch 00000000-0000-4000-8000-000000000000 --out " + quoted(folder / "copy.xml"));
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.out.find(c.notFound), std::string::npos) << unknown.out;
    EXPECT_FALSE(fs::exists(folder / "copy.xml"));
  }
  const auto withoutOut = run("stamp --fetch 00000000-0000-4000-8000-000000000000");
  EXPECT_NE(withoutOut.status, 0);
  EXPECT_NE(withoutOut.out.find("--out"), std::string::npos) << withoutOut.out;
}

// --qr saves the PNG Ecodex's ObtenerQRTimbrado answers: it scans to the stamp's printed
// expression. An unknown UUID is the provider's fault; SIFEI has no such operation and says so.
TEST_F(StampingCommands, QrImageOfAStampScansToItsExpression) {
  Standin standin;
  prepare(standin, "ecodex");
  ASSERT_EQ(run("stamp " + quoted(folder / "doc.xml")).status, 0);
  const std::string stamped = readFile(folder / "doc.xml");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(stamped, match, std::regex("TimbreFiscalDigital[^>]* UUID=\"([0-9A-F-]{36})\"")));
  const std::string uuid = match[1];

  const auto saved = run("stamp --qr " + uuid + " --out " + quoted(folder / "qr.png"));
  ASSERT_EQ(saved.status, 0) << saved.out;
  EXPECT_NE(saved.out.find("qr.png: imagen QR del timbre " + uuid), std::string::npos) << saved.out;
  const auto scanned = runShell("zbarimg --quiet --raw " + quoted(folder / "qr.png"), /*stdoutOnly=*/true);
  EXPECT_EQ(scanned.out, fe::services::printedExpression(stamped, "doc.xml") + "\n");
  EXPECT_NE(scanned.out.find("&id=" + uuid), std::string::npos) << scanned.out;

  const struct {
    std::string arguments;
    const char* expected;
  } refused[] = {
      {"stamp --qr 00000000-0000-4000-8000-000000000000 --out " + quoted(folder / "none.png"), "FallaServicio 802"},
      {"stamp --qr " + uuid + " --service sifei --out " + quoted(folder / "none.png"), "SIFEI no publica"},
      {"stamp --qr " + uuid, "--out"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arguments);
    const auto result = run(c.arguments);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
  }
  EXPECT_FALSE(fs::exists(folder / "none.png"));
}

// The pending folder: a waiting document is stamped into the folder above; one past the 72 hours
// is reported as expired and left as it was.
TEST_F(StampingCommands, PendingFolderIsFinishedAndExpiredDocumentsAreLeftAlone) {
  Standin standin;
  prepare(standin, "sifei");
  fs::create_directories(folder / "pendientes");
  writeFile(folder / "pendientes/A.xml", freshSealedInvoice(1));
  const std::string expired = freshSealedInvoice(73);
  writeFile(folder / "pendientes/B.xml", expired);
  const auto result = run("stamp --pending " + quoted(folder / "pendientes"));
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_NE(result.out.find("B.xml venció"), std::string::npos) << result.out;
  EXPECT_NE(readFile(folder / "A.xml").find("tfd:TimbreFiscalDigital"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(folder / "pendientes/A.xml"));
  EXPECT_EQ(readFile(folder / "pendientes/B.xml"), expired);
  EXPECT_EQ(standin.stamps(), 1);
}

// Cancelling: 01 needs its replacement; --out writes the signed request; SIFEI cancels and the
// status service then says Cancelado; an unknown UUID is No Encontrado.
TEST_F(StampingCommands, CancelAndAskForTheStatus) {
  Standin standin;
  prepare(standin, "sifei");
  ASSERT_EQ(run("stamp " + quoted(folder / "doc.xml")).status, 0);
  std::smatch match;
  const std::string stamped = readFile(folder / "doc.xml");
  ASSERT_TRUE(std::regex_search(stamped, match, std::regex("TimbreFiscalDigital[^>]* UUID=\"([0-9A-F-]{36})\"")));
  const std::string uuid = match[1];

  auto status = run("status --json " + quoted(folder / "doc.xml"));
  EXPECT_NE(status.out.find("\"Estado\": \"Vigente\""), std::string::npos) << status.out;

  auto refused = run("cancel " + uuid + " --motivo 01" + csdOptions());
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("--sustituye"), std::string::npos) << refused.out;

  auto written = run("cancel " + uuid + " --motivo 01 --sustituye 0B1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5 --out " +
                     quoted(folder / "cancel.xml") + csdOptions());
  EXPECT_EQ(written.status, 0) << written.out;
  EXPECT_NE(readFile(folder / "cancel.xml").find("FolioSustitucion=\"0B1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5\""),
            std::string::npos);
  EXPECT_EQ(runShell("xmlsec1 --verify --pubkey-cert-der " + quoted(kCertificate) + " " + quoted(folder / "cancel.xml"))
                .status,
            0);

  auto cancelled = run("cancel " + uuid + " --motivo 02" + csdOptions());
  EXPECT_EQ(cancelled.status, 0) << cancelled.out;
  EXPECT_NE(cancelled.out.find("<EstatusUUID>201</EstatusUUID>"), std::string::npos) << cancelled.out;
  status = run("status " + quoted(folder / "doc.xml"));
  EXPECT_NE(status.out.find("Estado=Cancelado"), std::string::npos) << status.out;

  auto ecodex = run("cancel " + uuid + " --motivo 02 --service ecodex" + csdOptions());
  EXPECT_NE(ecodex.status, 0);
  EXPECT_NE(ecodex.out.find("reglas de 2022"), std::string::npos) << ecodex.out;

  std::string unknown = std::regex_replace(stamped, std::regex(uuid), "0B1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5");
  writeFile(folder / "unknown.xml", unknown);
  status = run("status " + quoted(folder / "unknown.xml"));
  EXPECT_NE(status.out.find("Estado=No Encontrado"), std::string::npos) << status.out;
}

}  // namespace
