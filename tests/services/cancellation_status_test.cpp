// The signed cancellation request (checked by xmlsec1, independently of our code), the reasons
// the 2022 rules allow, cancelling through SIFEI, Ecodex's refusal, and the status query of a
// known and an unknown UUID.
#include "sealing/csd.h"
#include "seal_test_support.h"
#include "services/cancellation.h"
#include "services/service_error.h"
#include "services/stamping_client.h"
#include "services/status_client.h"
#include "services/transaction_id.h"
#include "standin_fixture.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;
using fe::services::CancellationRequest;
using fe::services::ServiceKind;

const fe::sealing::Csd& testCsd() {
  static const auto csd = fe::sealing::Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword,
                                                      kCertificate.string(), kKey.string());
  return *csd;
}

constexpr const char* kUuid = "7C4320DB-2FA9-4BC7-936E-1C814AFA5D36";
constexpr const char* kReplacement = "0B1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5";

// Whether xmlsec1 verifies the signature with the CSD's certificate.
bool verifies(const std::string& signedXml, ScratchDir& folder) {
  writeFile(folder / "cancel.xml", signedXml);
  const CommandResult result =
      runShell("xmlsec1 --verify --pubkey-cert-der " + quoted(kCertificate) + " " + quoted(folder / "cancel.xml"));
  return result.status == 0 && result.out.find("OK") != std::string::npos;
}

TEST(Cancellation, SignedRequestVerifiesWithTheCsdCertificate) {
  struct Case {
    const char* motivo;
    const char* replacement;
  };
  for (const Case& c : {Case{"01", kReplacement}, Case{"02", ""}, Case{"03", ""}, Case{"04", ""}}) {
    SCOPED_TRACE(c.motivo);
    const std::string xml = fe::services::signedCancellation({"2026-01-05T10:00:00", kUuid, c.motivo, c.replacement}, testCsd());
    ScratchDir folder;
    EXPECT_TRUE(verifies(xml, folder)) << xml;
    EXPECT_NE(xml.find("RfcEmisor=\"EKU9003173C9\""), std::string::npos);
    EXPECT_NE(xml.find(std::string("Motivo=\"") + c.motivo + "\""), std::string::npos);
    // An empty FolioSustitucion is refused by the tax authority: absent unless there is one.
    EXPECT_EQ(xml.find("FolioSustitucion") != std::string::npos, *c.replacement != '\0');
    // Another folio under the same signature does not verify.
    std::string tampered = xml;
    tampered.replace(tampered.find(std::string("UUID=\"") + kUuid) + 6, 1, "8");
    EXPECT_FALSE(verifies(tampered, folder));
  }
}

TEST(Cancellation, ReasonsFollowTheRulesOf2022) {
  const struct {
    CancellationRequest request;
    const char* mention;
  } cases[] = {
      {{"", kUuid, "01", ""}, "exige el UUID"},
      {{"", kUuid, "02", kReplacement}, "Solo el motivo 01"},
      {{"", kUuid, "05", ""}, "01, 02, 03 o 04"},
      {{"", "no-es-uuid", "02", ""}, "no es un UUID"},
      {{"", kUuid, "01", "otro"}, "no es un UUID"},
      {{"ayer", kUuid, "02", ""}, "AAAA-MM-DDThh:mm:ss"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(throwsError([&] { fe::services::signedCancellation(c.request, testCsd()); }, fe::kind::EStampError,
                            c.mention))
        << c.mention;
}

// Stamped through SIFEI, the status service says Vigente; cancelled through SIFEI with the signed
// request, it says Cancelado; an unknown UUID is No Encontrado. Ecodex cannot cancel under 2022's
// rules and says so without calling the service.
TEST(Cancellation, SifeiCancelsAndTheStatusServiceSeesIt) {
  Standin standin;
  const auto settings = standin.settings(ServiceKind::Sifei);
  const auto credentials = fe::services::loadCredentials(settings);
  fe::services::HttpTransport transport(settings.transport);
  auto sifei = fe::services::makeStampingClient(settings, credentials, transport);
  const std::string stamped = sifei->stamp(freshSealedInvoice(), fe::services::newTransactionId());
  const std::string expression = fe::services::printedExpression(stamped, "factura");
  std::smatch uuid;
  ASSERT_TRUE(std::regex_search(expression, uuid, std::regex("&id=([0-9A-F-]{36})$"))) << expression;
  EXPECT_EQ(expression.rfind("?re=EKU9003173C9&rr=", 0), 0u) << expression;

  auto status = fe::services::queryStatus(transport, settings.statusUrl, expression);
  EXPECT_EQ(status.estado, "Vigente");
  EXPECT_EQ(status.esCancelable, "Cancelable sin aceptación");

  const std::string request = fe::services::signedCancellation({"", uuid[1], "02", ""}, testCsd());
  const std::string acuse = sifei->cancel(request, uuid[1]);
  EXPECT_NE(acuse.find("<EstatusUUID>201</EstatusUUID>"), std::string::npos) << acuse;
  status = fe::services::queryStatus(transport, settings.statusUrl, expression);
  EXPECT_EQ(status.estado, "Cancelado");
  EXPECT_EQ(status.estatusCancelacion, "Cancelado sin aceptación");

  status = fe::services::queryStatus(transport, settings.statusUrl, std::regex_replace(expression, std::regex("id=.*"), std::string("id=") + kUuid));
  EXPECT_EQ(status.estado, "No Encontrado");

  const auto ecodexSettings = standin.settings(ServiceKind::Ecodex);
  auto ecodex = fe::services::makeStampingClient(ecodexSettings, credentials, transport);
  EXPECT_TRUE(throwsError([&] { ecodex->cancel(request, uuid[1]); }, fe::kind::EStampError, "reglas de 2022"));
}

}  // namespace
