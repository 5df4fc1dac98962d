// A worker with --stamp: each queued layout is generated, sealed, stamped by the stand-in and
// published stamped with its PDF, through one connection (one full TLS handshake) for the
// process; a document the service refuses is published nowhere and waits in pendientes/ beside
// the shared folder, where `stamp --pending` can finish it. A worker killed while the service
// stamps leaves the document waiting with its TransaccionID; the worker that takes the job over
// finishes that document, getting the stamp already made instead of stamping a new one.
#include "queue/redis_client.h"
#include "queue_test_support.h"
#include "seal_test_support.h"
#include "standin_fixture.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;
class QueueWorkerStamp : public fe::test::QueueTest {};

TEST_F(QueueWorkerStamp, EachJobIsStampedThroughOneConnection) {
  fe::test::Standin standin({"--stamps", "2"});
  fe::test::writeFile(scratch_.path() / "formatengine.conf", standin.settingsText("sifei"), 0600);
  fe::test::writeFile(scratch_.path() / "password", std::string(fe::test::kPassword) + "\n", 0600);
  // Two stamps for three documents: the third is refused and waits.
  for (const char* name : {"A", "B", "C"})
    client_.run({"XADD", "jobs", "*", "kind", "layout", "name", name, "source", "x.txt", "body",
                 fe::test::currentInvoiceLayout(std::string("9") + name)});
  fe::test::ChildProcess worker(
      fe::test::workerCommand(redis_, out_, "w", "2", "3",
                              {"--stamp", "--settings", (scratch_.path() / "formatengine.conf").string(), "--cer",
                               fe::test::kCertificate.string(), "--key", fe::test::kKey.string(), "--password-file",
                               (scratch_.path() / "password").string()}),
      log_);
  ASSERT_TRUE(fe::test::waitForResults(client_, 3, log_));
  fe::test::stopWorker(worker, log_);
  const auto results = fe::test::readResults(client_);
  ASSERT_EQ(results.size(), 3u);
  for (const auto& result : results) {
    SCOPED_TRACE(result.name);
    if (result.name == "C") {
      EXPECT_EQ(result.status, "failed");
      EXPECT_NE(result.error.find("EStampError"), std::string::npos) << result.error;
      EXPECT_NE(result.error.find("1100"), std::string::npos) << result.error;
      fe::test::expectWaitingForStamp(out_, "C.XML");
      continue;
    }
    EXPECT_EQ(result.status, "done") << result.error;
    EXPECT_NE(fe::test::readFile(out_ / (result.name + ".XML")).find("tfd:TimbreFiscalDigital"), std::string::npos);
    EXPECT_TRUE(fs::exists(out_ / (result.name + ".PDF")));
  }
  EXPECT_EQ(standin.handshakes(), 1);
  const std::string log = fe::test::readFile(log_);
  for (const char* secret : {fe::test::kSifeiUser, fe::test::kSifeiPassword, fe::test::kPassword})
    EXPECT_EQ(log.find(secret), std::string::npos);
}

TEST_F(QueueWorkerStamp, AJobTakenOverFinishesTheDocumentLeftWaiting) {
  // The first stamping call stamps, then the answer stalls: the worker is killed meanwhile.
  fe::test::Standin standin({"--stall-after-stamp", "1"});
  fe::test::writeFile(scratch_.path() / "formatengine.conf", standin.settingsText("ecodex"), 0600);
  fe::test::writeFile(scratch_.path() / "password", std::string(fe::test::kPassword) + "\n", 0600);
  client_.run({"XADD", "jobs", "*", "kind", "layout", "name", "D", "source", "x.txt", "body",
               fe::test::currentInvoiceLayout("77")});
  const std::vector<std::string> options = {"--stamp", "--settings", (scratch_.path() / "formatengine.conf").string(),
                                            "--cer", fe::test::kCertificate.string(), "--key", fe::test::kKey.string(),
                                            "--password-file", (scratch_.path() / "password").string()};
  {
    fe::test::ChildProcess first(fe::test::workerCommand(redis_, out_, "first", "2", "3", options), log_);
    ASSERT_TRUE(fe::test::waitFor([&] { return standin.stamps() == 1; }, std::chrono::seconds(20)))
        << fe::test::readFile(log_);
    first.signal(SIGKILL);
    first.wait();
  }
  ASSERT_TRUE(fs::exists(out_ / "pendientes/D.XML"));
  fe::test::ChildProcess second(fe::test::workerCommand(redis_, out_, "second", "1", "3", options),
                                scratch_.path() / "second.log");
  ASSERT_TRUE(fe::test::waitForResults(client_, 1, scratch_.path() / "second.log"));
  fe::test::stopWorker(second, scratch_.path() / "second.log");
  const auto results = fe::test::readResults(client_);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, "done") << results[0].error;
  EXPECT_EQ(standin.stamps(), 1);  // the stamp made before the kill, never a second
  EXPECT_NE(fe::test::readFile(out_ / "D.XML").find("tfd:TimbreFiscalDigital"), std::string::npos);
  EXPECT_TRUE(fs::exists(out_ / "D.PDF"));
  EXPECT_FALSE(fs::exists(out_ / "pendientes/D.XML"));
}

}  // namespace
