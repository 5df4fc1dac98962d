// The stamping clients against the stand-in: each service stamps, recovers a stamp whose answer
// was lost, reports the provider's faults with their codes, keeps one TLS connection per client,
// and never shows a credential.
#include "services/http_transport.h"
#include "services/service_error.h"
#include "services/stamped_reply.h"
#include "services/stamping_client.h"
#include "services/status_client.h"
#include "services/transaction_id.h"
#include "standin_fixture.h"
#include "tests/support/expect_error.h"
#include "validation/validate_document.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;
using fe::services::ServiceKind;

struct Client {
  explicit Client(const Standin& standin, ServiceKind kind, long timeoutSeconds = 20)
      : settings(standin.settings(kind)),
        credentials(fe::services::loadCredentials(settings)),
        transport([&] {
          auto t = settings.transport;
          t.totalTimeoutSeconds = timeoutSeconds;
          return t;
        }()),
        client(fe::services::makeStampingClient(settings, credentials, transport)),
        certificates(fe::validation::StampCertificates::load(settings.stampCertificates)) {}

  std::string stamp(const std::string& xml) {
    const std::string stamped = client->stamp(xml, fe::services::newTransactionId());
    fe::services::checkStampedReply(xml, stamped, client->name(), *certificates);
    return stamped;
  }

  fe::services::StampingSettings settings;
  fe::services::Credentials credentials;
  fe::services::HttpTransport transport;
  std::unique_ptr<fe::services::StampingClient> client;
  std::shared_ptr<const fe::validation::StampCertificates> certificates;
};

const ServiceKind kBoth[] = {ServiceKind::Ecodex, ServiceKind::Sifei};

std::string uuidOf(const std::string& stamped) {
  std::smatch match;
  std::regex_search(stamped, match, std::regex("TimbreFiscalDigital[^>]* UUID=\"([0-9A-F-]{36})\""));
  return match[1];
}

TEST(StampingServices, EachServiceStampsAValidDocumentOverOneConnection) {
  Standin standin;
  int hoursAgo = 0;  // a Fecha per document: six documents, six seals
  for (ServiceKind kind : kBoth) {
    SCOPED_TRACE(fe::services::serviceName(kind));
    Client client(standin, kind);
    const long before = standin.handshakes();
    for (int i = 0; i < 3; ++i) {
      const std::string sealed = freshSealedInvoice(hoursAgo++);
      const std::string stamped = client.stamp(sealed);
      EXPECT_EQ(uuidOf(stamped).size(), 36u);
      const auto findings = fe::validation::validateCfdi(stamped, "timbrado", {}, client.certificates.get());
      EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings.front().message);
    }
    EXPECT_EQ(standin.handshakes() - before, 1) << "one full TLS handshake per client, not per document";
  }
  EXPECT_EQ(standin.stamps(), 6);
}

// The answer to a stamping call is lost after the stand-in stamped: the client gets the same stamp
// back (Ecodex: ObtenerTimbrado by the TransaccionID; SIFEI: the 307 of the document sent again),
// and the document is stamped once.
TEST(StampingServices, RecoversAStampWhoseAnswerWasLost) {
  struct Case {
    ServiceKind kind;
    const char* misbehaviour;
    long timeoutSeconds;
  };
  const Case cases[] = {
      {ServiceKind::Ecodex, "--drop-after-stamp", 20},
      {ServiceKind::Ecodex, "--stall-after-stamp", 1},
      {ServiceKind::Sifei, "--drop-after-stamp", 20},
      {ServiceKind::Sifei, "--stall-after-stamp", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(fe::services::serviceName(c.kind)) + " " + c.misbehaviour);
    Standin standin({c.misbehaviour, "1"});
    Client client(standin, c.kind, c.timeoutSeconds);
    const std::string stamped = client.stamp(freshSealedInvoice());
    EXPECT_EQ(uuidOf(stamped).size(), 36u);
    EXPECT_EQ(standin.stamps(), 1);
  }
}

// Refusals come back as EStampError with the provider's record and code, and never with a secret.
TEST(StampingServices, RefusalsCarryTheProvidersCode) {
  std::string forged = freshSealedInvoice();
  forged.replace(forged.find("Total=\"1160.00\""), 15, "Total=\"1170.00\"");
  struct Case {
    ServiceKind kind;
    std::vector<std::string> standinOptions;
    std::string document;
    std::vector<std::string> mentions;
  };
  const std::string good = freshSealedInvoice();
  const std::string late = freshSealedInvoice(73);
  const Case cases[] = {
      {ServiceKind::Ecodex, {}, forged, {"FallaValidacion 302", "Ecodex Timbrado", "/ecodex/ServicioTimbrado.svc"}},
      {ServiceKind::Sifei, {}, forged, {"SifeiException 302", "/sifei"}},
      {ServiceKind::Ecodex, {}, late, {"FallaValidacion 401", "72 horas"}},
      {ServiceKind::Sifei, {}, late, {"SifeiException 401", "72 horas"}},
      {ServiceKind::Ecodex, {"--stamps", "0"}, good, {"FallaServicio 1100", "timbres disponibles"}},
      {ServiceKind::Sifei, {"--stamps", "0"}, good, {"SifeiException 1100", "timbres disponibles"}},
      {ServiceKind::Ecodex, {"--refuse-token"}, good, {"FallaSesion", "token no es válido"}},
      {ServiceKind::Sifei, {"--refuse-token"}, good, {"SifeiException 401", "contraseña"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(fe::services::serviceName(c.kind)) + " " + c.mentions.front());
    Standin standin(c.standinOptions);
    Client client(standin, c.kind);
    const auto error = errorOf([&] { client.stamp(c.document); });
    for (const char* secret : {kIntegrator, kSifeiUser, kSifeiPassword})
      EXPECT_TRUE(isError(error, fe::kind::EStampError, {}, secret));
    for (const auto& mention : c.mentions) EXPECT_TRUE(isError(error, fe::kind::EStampError, {mention}));
    EXPECT_EQ(standin.stamps(), 0);
  }
}

// An Ecodex token derived with another integrator's id is refused by the service.
TEST(StampingServices, EcodexTokenOfAnotherIntegratorIsRefused) {
  Standin standin;
  Client client(standin, ServiceKind::Ecodex);
  client.credentials.ecodexIntegrator = fe::SecretText("OTRO-INTEGRADOR");
  EXPECT_TRUE(throwsErrorHiding(
      "OTRO-INTEGRADOR", [&] { client.stamp(freshSealedInvoice()); }, fe::kind::EStampError, "FallaSesion"));
}

TEST(StampingServices, EcodexAccountShowsTheStampsLeft) {
  Standin standin({"--stamps", "5"});
  Client client(standin, ServiceKind::Ecodex);
  client.stamp(freshSealedInvoice());
  const auto account = client.client->account("EKU9003173C9");
  EXPECT_EQ(account.stampsLeft, 4);
  EXPECT_EQ(account.stampsAssigned, 5);
}

// The transport's own failures name the service and the address, in Spanish.
TEST(StampingServices, TransportFailuresNameTheServiceAndTheAddress) {
  Standin standin;
  auto untrusted = standin.settings(ServiceKind::Ecodex);
  untrusted.transport.caFile.clear();  // the test's certificate is not in the system's store
  fe::services::HttpTransport transport(untrusted.transport);
  EXPECT_TRUE(throwsError(
      [&] {
        transport.postSoap({"Ecodex Timbrado", standin.base() + "/ecodex/ServicioTimbrado.svc"}, "", "<x/>");
      },
      fe::kind::EStampError, "conexión segura", "Ecodex Timbrado", standin.base()));

  fe::services::HttpTransport trusted(standin.settings(ServiceKind::Ecodex).transport);
  const std::string missing = standin.base() + "/consulta-inexistente";
  EXPECT_TRUE(throwsError([&] { fe::services::queryStatus(trusted, missing, "?id=x"); }, fe::kind::EStampError,
                          "estado HTTP 404", missing));
  EXPECT_TRUE(throwsError(
      [&] {
        transport.postSoap({"SIFEI", "https://127.0.0.1:1/sifei"}, "", "<x/>");
      },
      fe::kind::EStampError, "No se pudo conectar", "SIFEI", "https://127.0.0.1:1/sifei"));
}

// A stamp whose SelloSAT was changed, or whose SelloCFD is another document's, is not saved.
TEST(StampingServices, ReplyCheckRefusesAStampThatIsNotOurs) {
  Standin standin;
  Client client(standin, ServiceKind::Ecodex);
  const std::string sealed = freshSealedInvoice();
  const std::string stamped = client.client->stamp(sealed, 7);
  std::string forged = stamped;
  char& first = forged[forged.find("SelloSAT=\"") + 10];
  first = first == 'A' ? 'B' : 'A';
  EXPECT_TRUE(throwsError([&] { fe::services::checkStampedReply(sealed, forged, "Ecodex", *client.certificates); },
                          fe::kind::EStampError, "SelloSAT"));
  const std::string other = freshSealedInvoice(1);
  EXPECT_TRUE(throwsError([&] { fe::services::checkStampedReply(other, stamped, "Ecodex", *client.certificates); },
                          fe::kind::EStampError, "Sello"));
  EXPECT_TRUE(throwsError([&] { fe::services::checkStampedReply(sealed, "<no", "Ecodex", *client.certificates); },
                          fe::kind::EStampError, "bien formado"));
}

// A document fetched by UUID is saved only when it is well formed and carries that UUID's stamp,
// with a SelloSAT that verifies; the UUID may come in any case.
TEST(StampingServices, FetchedReplyCheckWantsTheStampOfThatUuid) {
  Standin standin;
  Client client(standin, ServiceKind::Sifei);
  const std::string sealed = freshSealedInvoice();
  const std::string stamped = client.stamp(sealed);
  const std::string uuid = uuidOf(stamped);
  ASSERT_EQ(client.client->fetch(uuid, ""), stamped);
  std::string lower = uuid;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(fe::services::checkFetchedReply(lower, stamped, "SIFEI", *client.certificates).uuid, uuid);

  std::string forged = stamped;
  char& first = forged[forged.find("SelloSAT=\"") + 10];
  first = first == 'A' ? 'B' : 'A';
  const struct {
    std::string uuid;
    std::string xml;
    const char* why;
  } refused[] = {
      {"00000000-0000-4000-8000-000000000000", stamped, "UUID 00000000-0000-4000-8000-000000000000"},
      {uuid, forged, "SelloSAT"},
      {uuid, sealed, "no trae TimbreFiscalDigital"},
      {uuid, "<no", "bien formado"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(throwsError([&] { fe::services::checkFetchedReply(c.uuid, c.xml, "SIFEI", *client.certificates); },
                            fe::kind::EStampError, c.why));
  }
}

}  // namespace
