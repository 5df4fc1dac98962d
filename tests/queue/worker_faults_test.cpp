// The worker when things go wrong around it: a job whose workers keep dying, abandoned jobs behind
// busy ones, a Redis server that goes away and comes back (with or without the job in hand), a
// shared folder that refuses files, and a stream that already has another group.
#include "queue/redis_client.h"
#include "queue_test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <set>

namespace {

namespace fs = std::filesystem;
class QueueWorkerFaults : public fe::test::QueueTest {};
using fe::queue::RedisValue;
using fe::test::ChildProcess;
using fe::test::enqueueOne;
using fe::test::entryField;
using fe::test::streamLength;
using fe::test::waitForResults;
using fe::test::workerCommand;

const fs::path kInvoice = fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";

TEST_F(QueueWorkerFaults, JobWhoseWorkersKeepDyingGoesToTheDeadLetterStream) {
  client_.run({"XGROUP", "CREATE", "jobs", "fe", "0", "MKSTREAM"});
  const std::string id = enqueueOne(redis_, {kInvoice.string()}, scratch_.path());
  // A worker takes the job and is never heard of again: delivery 1 of at most 1.
  ASSERT_EQ(client_.run({"XREADGROUP", "GROUP", "fe", "ghost", "COUNT", "1", "STREAMS", "jobs", ">"}).elements.size(),
            1u);

  ChildProcess worker(workerCommand(redis_, scratch_.path() / "out", "survivor", "1", "1"), log_);
  ASSERT_TRUE(waitForResults(client_, 1, log_));
  fe::test::stopWorker(worker, log_);

  const RedisValue result = client_.run({"XRANGE", "jobs:results", "-", "+"}).elements.at(0);
  EXPECT_EQ(entryField(result, "job"), id);
  EXPECT_EQ(entryField(result, "status"), "dead");
  const std::string error = "abandonado tras 1 intentos: el proceso de trabajo terminó sin informar este documento";
  EXPECT_EQ(entryField(result, "error"), error);
  // The dead letter keeps the whole job, so that it can be looked at and queued again.
  const RedisValue dead = client_.run({"XRANGE", "jobs:dead", "-", "+"}).elements.at(0);
  EXPECT_EQ(entryField(dead, "job"), id);
  EXPECT_EQ(entryField(dead, "error"), error);
  EXPECT_EQ(entryField(dead, "name"), "factura");
  EXPECT_EQ(entryField(dead, "body"), fe::test::readFile(kInvoice));
  EXPECT_EQ(client_.run({"XPENDING", "jobs", "fe"}).elements.at(0).integer, 0);
  EXPECT_TRUE(fs::is_empty(scratch_.path() / "out"));
}

TEST_F(QueueWorkerFaults, AbandonedJobsBehindMoreThanTenBusyOnesAreTakenOver) {
  const fs::path layouts = scratch_.path() / "layouts";
  fs::create_directories(layouts);
  client_.run({"XGROUP", "CREATE", "jobs", "fe", "0", "MKSTREAM"});
  // Fifteen older jobs held by a busy worker; then the jobs a dead worker left (its idle time long past).
  constexpr int kBusy = 15, kAbandoned = 3;
  std::vector<std::string> files;
  for (int i = 0; i < kBusy + kAbandoned; ++i) {
    files.push_back((layouts / ("D" + std::to_string(i) + ".txt")).string());
    fs::copy_file(kInvoice, files.back());
  }
  const auto fileById = fe::test::enqueue(redis_, files, scratch_.path());
  ASSERT_EQ(fileById.size(), files.size());
  std::vector<std::string> ids;
  const RedisValue read = client_.run({"XREADGROUP", "GROUP", "fe", "busy", "COUNT", "100", "STREAMS", "jobs", ">"});
  for (const RedisValue& entry : read.elements.at(0).elements.at(1).elements) ids.push_back(entry.elements.at(0).text);
  ASSERT_EQ(ids.size(), files.size());
  for (int i = kBusy; i < kBusy + kAbandoned; ++i)
    client_.run({"XCLAIM", "jobs", "fe", "dead", "0", ids[i], "IDLE", "600000", "JUSTID"});

  // The busy worker's jobs stay fresh for the whole test (a minute's claim time).
  ChildProcess worker(workerCommand(redis_, out_, "survivor", "60"), log_);
  ASSERT_TRUE(waitForResults(client_, kAbandoned, log_));
  fe::test::stopWorker(worker, log_);
  std::set<std::string> finished;
  for (const auto& result : fe::test::readResults(client_)) {
    EXPECT_EQ(result.status, "done") << result.error;
    EXPECT_EQ(result.worker, "survivor");
    finished.insert(result.job);
  }
  EXPECT_EQ(finished, std::set<std::string>(ids.begin() + kBusy, ids.end()));
  // The busy worker still holds its own.
  EXPECT_EQ(client_.run({"XPENDING", "jobs", "fe", "-", "+", "100", "busy"}).elements.size(), size_t(kBusy));
}

TEST_F(QueueWorkerFaults, LostRedisConnectionIsRetriedAndWorkGoesOn) {
  ChildProcess worker(workerCommand(redis_, out_, "survivor", "1"), log_);
  enqueueOne(redis_, {kInvoice.string()}, scratch_.path());
  auto finished = [&](const char* name) { return fs::exists(out_ / (std::string(name) + ".PDF")); };
  ASSERT_TRUE(fe::test::waitFor([&] { return finished("factura"); }, std::chrono::seconds(20)));

  // The server dies (and, without persistence, forgets everything); a new one comes up later.
  redis_.kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  redis_.start(redis_.port());
  const fs::path renamed = scratch_.path() / "otra.txt";
  fs::copy_file(kInvoice, renamed);
  enqueueOne(redis_, {renamed.string()}, scratch_.path());
  ASSERT_TRUE(fe::test::waitFor([&] { return finished("otra"); }, std::chrono::seconds(30)))
      << fe::test::readFile(log_);
  fe::test::stopWorker(worker, log_);

  const std::string said = fe::test::readFile(log_);
  EXPECT_NE(said.find("reintento en 100 ms"), std::string::npos) << said;
  EXPECT_NE(said.find("conectado de nuevo a " + redis_.url()), std::string::npos) << said;
}

TEST_F(QueueWorkerFaults, JobLostWithRedisIsSaidToBeLostNotFinishedByAnother) {
  ChildProcess worker(workerCommand(redis_, out_, "survivor", "1"), log_);
  ASSERT_TRUE(fe::test::waitForWorkerGroup(client_, log_));
  // A document that takes a while, so that the worker is still making it when it is stopped.
  const fs::path layout = scratch_.path() / "factura.txt";
  fe::test::writeFile(layout, fe::test::invoiceWithLongDescription(100000));
  const std::string id = enqueueOne(redis_, {layout.string()}, scratch_.path());
  // Redis dies while the job is in hand, and comes back empty: the outcome has nowhere to go.
  ASSERT_TRUE(fe::test::waitFor(
      [&] {
        return client_.run({"XPENDING", "jobs", "fe"}).elements.at(0).integer == 1;
      },
      std::chrono::seconds(20)));
  worker.signal(SIGSTOP);
  ASSERT_EQ(streamLength(client_, "jobs:results"), 0u) << "the document was finished before Redis could be stopped";
  redis_.kill();
  redis_.start(redis_.port());
  worker.signal(SIGCONT);
  ASSERT_TRUE(fe::test::waitFor([&] { return fe::test::readFile(log_).find(" se perdió") != std::string::npos; },
                                std::chrono::seconds(30)))
      << fe::test::readFile(log_);
  fe::test::stopWorker(worker, log_);
  const std::string said = fe::test::readFile(log_);
  EXPECT_NE(said.find("el trabajo " + id + " (factura) se perdió: Redis volvió sin él"), std::string::npos) << said;
  EXPECT_EQ(said.find("otro proceso de trabajo"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(out_ / "factura.PDF"));
}

TEST_F(QueueWorkerFaults, PdfJobRendersTheQueuedXml) {
  const fs::path made = scratch_.path() / "made";
  fs::create_directories(made);
  std::string said;
  ASSERT_EQ(fe::test::runProgram({fe::test::formatengineCommand().string(), "generate", kInvoice.string(), "--out",
                                  made.string(), "--name", "F1"},
                                 scratch_.path(), &said),
            0)
      << said;
  fs::remove(made / "F1.PDF");
  fe::test::writeFile(made / "ROTO.XML", "<cfdi:Comprobante");
  fe::test::enqueue(redis_, {"--pdf", (made / "F1.XML").string(), (made / "ROTO.XML").string()}, scratch_.path());
  ChildProcess worker(workerCommand(redis_, out_, "survivor", "1"), log_);
  ASSERT_TRUE(waitForResults(client_, 2, log_));
  fe::test::stopWorker(worker, log_);

  const auto results = fe::test::readResults(client_);
  EXPECT_EQ(results[0].status, "done") << results[0].error;
  EXPECT_EQ(results[0].files, "F1.PDF");
  EXPECT_EQ(fe::test::readFile(out_ / "F1.PDF").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(results[1].status, "failed");
  EXPECT_NE(results[1].error.find("EDOMParseError"), std::string::npos) << results[1].error;
  // Only the PDF goes to the shared folder; the XML it came from is the caller's.
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
}

// The shared folder refuses files in two ways: it is gone (an unmounted share: the scratch folder
// cannot be made), or it is full while the documents are written into the scratch folder
// (simulated with a file-size limit on the worker, raised again from outside). Either way, for
// layout and XML jobs alike, the job is tried again, not failed, and the folder shows nothing until
// both files are whole.
struct SharedFolderCase {
  const char* what;
  bool full;  // else gone
  bool pdfJob;
};

class QueueSharedFolderFaults : public fe::test::QueueTest, public ::testing::WithParamInterface<SharedFolderCase> {};

TEST_P(QueueSharedFolderFaults, FailureIsRetriedForEveryKindOfJob) {
  const SharedFolderCase& c = GetParam();
  const fs::path away = scratch_.path() / "away";
  std::string input = kInvoice.string();
  if (c.pdfJob) {
    std::string said;
    ASSERT_EQ(fe::test::runProgram({fe::test::formatengineCommand().string(), "xml", kInvoice.string(), "--out",
                                    scratch_.path().string(), "--name", "factura"},
                                   scratch_.path(), &said),
              0)
        << said;
    input = (scratch_.path() / "factura.XML").string();
  }
  // A file-size limit only on the worker: writes past 2 KB fail with EFBIG instead of a signal.
  auto limitFiles = [full = c.full] {
    if (!full) return;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2048, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  ChildProcess worker(workerCommand(redis_, out_, "survivor", "1"), log_, limitFiles);
  ASSERT_TRUE(fe::test::waitForWorkerGroup(client_, log_));
  if (!c.full) fs::rename(out_, away);
  std::vector<std::string> args{input};
  if (c.pdfJob) args.insert(args.begin(), "--pdf");
  enqueueOne(redis_, args, scratch_.path());
  ASSERT_TRUE(fe::test::waitFor(
      [&] {
        return client_.run({"HLEN", "jobs:errors"}).integer == 1;
      },
      std::chrono::seconds(20)))
      << fe::test::readFile(log_);
  EXPECT_EQ(streamLength(client_, "jobs:results"), 0u);
  if (c.full) {
    EXPECT_TRUE(fs::is_empty(out_));  // neither an XML without its PDF nor a cut file
    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(worker.pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
  } else {
    fs::rename(away, out_);
  }
  ASSERT_TRUE(waitForResults(client_, 1, log_));
  fe::test::stopWorker(worker, log_);
  const auto result = fe::test::readResults(client_).at(0);
  EXPECT_EQ(result.status, "done") << result.error;
  EXPECT_EQ(result.attempts, 2);
  EXPECT_TRUE(fs::exists(out_ / "factura.PDF"));
  EXPECT_EQ(fs::exists(out_ / "factura.XML"), !c.pdfJob);
  EXPECT_NE(fe::test::readFile(log_).find(") se reintentará: "), std::string::npos) << fe::test::readFile(log_);
}

INSTANTIATE_TEST_SUITE_P(
    GoneOrFull, QueueSharedFolderFaults,
    ::testing::Values(SharedFolderCase{"gone, layout", false, false}, SharedFolderCase{"gone, XML", false, true},
                      SharedFolderCase{"full, layout", true, false}, SharedFolderCase{"full, XML", true, true}),
    [](const auto& info) {
      return std::string(info.param.full ? "Full" : "Gone") + (info.param.pdfJob ? "Xml" : "Layout");
    });

TEST_F(QueueWorkerFaults, SecondGroupOnAStreamIsRefused) {
  client_.run({"XGROUP", "CREATE", "jobs", "fe", "0", "MKSTREAM"});
  std::vector<std::string> argv = workerCommand(redis_, scratch_.path() / "out", "other");
  for (size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == "--group") argv[i + 1] = "otro";
  std::string said;
  EXPECT_EQ(fe::test::runProgram(argv, scratch_.path(), &said), 1);
  EXPECT_NE(said.find("el stream \"jobs\" ya tiene el grupo \"fe\": un segundo grupo haría cada trabajo dos veces"),
            std::string::npos)
      << said;
  EXPECT_EQ(client_.run({"XINFO", "GROUPS", "jobs"}).elements.size(), 1u);
}

}  // namespace
