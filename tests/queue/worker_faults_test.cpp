// The worker when things go wrong around it: a job whose workers keep dying, a Redis server that
// goes away and comes back, and XML-to-PDF jobs.
#include "queue/redis_client.h"
#include "queue_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using fe::queue::RedisClient;
using fe::queue::RedisValue;
using fe::test::ChildProcess;
using fe::test::RedisServer;
using fe::test::ScratchDir;

const fs::path kCommand = fs::path(FE_BIN_DIR) / "formatengine";
const fs::path kInvoice = fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";

std::string field(const RedisValue& entry, const char* name) {
  const RedisValue* value = fe::queue::findField(entry.elements[1], name);
  return value ? value->text : std::string();
}

std::vector<std::string> workerCommand(const RedisServer& redis, const fs::path& out, const std::string& maxAttempts) {
  return {kCommand.string(), "worker", "--redis",        redis.url(),  "--stream",   "jobs",
          "--group",         "fe",     "--out",          out.string(), "--consumer", "survivor",
          "--claim-idle",    "1",      "--max-attempts", maxAttempts};
}

std::string enqueueOne(const RedisServer& redis, const std::vector<std::string>& extra, const fs::path& scratch) {
  std::vector<std::string> argv{kCommand.string(), "enqueue", "--redis", redis.url(), "--stream", "jobs"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::string output;
  EXPECT_EQ(fe::test::runProgram(argv, scratch, &output), 0) << output;
  return output.substr(0, output.find(' '));
}

size_t streamLength(RedisClient& client, const std::string& key) {
  return static_cast<size_t>(client.run({"XLEN", key}).integer);
}

TEST(QueueWorkerFaults, JobWhoseWorkersKeepDyingGoesToTheDeadLetterStream) {
  ScratchDir scratch;
  RedisServer redis(scratch.path());
  fs::create_directories(scratch.path() / "out");
  RedisClient client(redis.parsedUrl());
  client.run({"XGROUP", "CREATE", "jobs", "fe", "0", "MKSTREAM"});
  const std::string id = enqueueOne(redis, {kInvoice.string()}, scratch.path());
  // A worker takes the job and is never heard of again: delivery 1 of at most 1.
  ASSERT_EQ(client.run({"XREADGROUP", "GROUP", "fe", "ghost", "COUNT", "1", "STREAMS", "jobs", ">"}).elements.size(),
            1u);

  ChildProcess worker(workerCommand(redis, scratch.path() / "out", "1"), scratch.path() / "worker.log");
  ASSERT_TRUE(fe::test::waitFor([&] { return streamLength(client, "jobs:results") == 1; }, std::chrono::seconds(20)))
      << fe::test::readFile(scratch.path() / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0);

  const RedisValue result = client.run({"XRANGE", "jobs:results", "-", "+"}).elements.at(0);
  EXPECT_EQ(field(result, "job"), id);
  EXPECT_EQ(field(result, "status"), "dead");
  const std::string error = "abandonado tras 1 intentos: el proceso de trabajo termino sin informar este documento";
  EXPECT_EQ(field(result, "error"), error);
  // The dead letter keeps the whole job, so that it can be looked at and queued again.
  const RedisValue dead = client.run({"XRANGE", "jobs:dead", "-", "+"}).elements.at(0);
  EXPECT_EQ(field(dead, "job"), id);
  EXPECT_EQ(field(dead, "error"), error);
  EXPECT_EQ(field(dead, "name"), "factura");
  EXPECT_EQ(field(dead, "body"), fe::test::readFile(kInvoice));
  EXPECT_EQ(client.run({"XPENDING", "jobs", "fe"}).elements.at(0).integer, 0);
  EXPECT_TRUE(fs::is_empty(scratch.path() / "out"));
}

TEST(QueueWorkerFaults, LostRedisConnectionIsRetriedAndWorkGoesOn) {
  ScratchDir scratch;
  RedisServer redis(scratch.path());
  const fs::path out = scratch.path() / "out";
  fs::create_directories(out);
  ChildProcess worker(workerCommand(redis, out, "3"), scratch.path() / "worker.log");
  enqueueOne(redis, {kInvoice.string()}, scratch.path());
  auto finished = [&](const char* name) { return fs::exists(out / (std::string(name) + ".PDF")); };
  ASSERT_TRUE(fe::test::waitFor([&] { return finished("factura"); }, std::chrono::seconds(20)));

  // The server dies (and, without persistence, forgets everything); a new one comes up later.
  redis.kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  redis.start(redis.port());
  const fs::path renamed = scratch.path() / "otra.txt";
  fs::copy_file(kInvoice, renamed);
  enqueueOne(redis, {renamed.string()}, scratch.path());
  ASSERT_TRUE(fe::test::waitFor([&] { return finished("otra"); }, std::chrono::seconds(30)))
      << fe::test::readFile(scratch.path() / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0);

  const std::string log = fe::test::readFile(scratch.path() / "worker.log");
  EXPECT_NE(log.find("retrying in 100 ms"), std::string::npos) << log;
  EXPECT_NE(log.find("connected again to " + redis.url()), std::string::npos) << log;
}

TEST(QueueWorkerFaults, PdfJobRendersTheQueuedXml) {
  ScratchDir scratch;
  RedisServer redis(scratch.path());
  const fs::path out = scratch.path() / "out", made = scratch.path() / "made";
  fs::create_directories(out);
  fs::create_directories(made);
  std::string said;
  ASSERT_EQ(
      fe::test::runProgram({kCommand.string(), "generate", kInvoice.string(), "--out", made.string(), "--name", "F1"},
                           scratch.path(), &said),
      0)
      << said;
  fs::remove(made / "F1.PDF");
  fe::test::writeFile(made / "ROTO.XML", "<cfdi:Comprobante");
  enqueueOne(redis, {"--pdf", (made / "F1.XML").string(), (made / "ROTO.XML").string()}, scratch.path());
  ChildProcess worker(workerCommand(redis, out, "3"), scratch.path() / "worker.log");
  RedisClient client(redis.parsedUrl());
  ASSERT_TRUE(fe::test::waitFor([&] { return streamLength(client, "jobs:results") == 2; }, std::chrono::seconds(20)))
      << fe::test::readFile(scratch.path() / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0);

  const auto results = client.run({"XRANGE", "jobs:results", "-", "+"}).elements;
  EXPECT_EQ(field(results[0], "status"), "done") << field(results[0], "error");
  EXPECT_EQ(field(results[0], "files"), "F1.PDF");
  EXPECT_EQ(fe::test::readFile(out / "F1.PDF").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(field(results[1], "status"), "failed");
  EXPECT_NE(field(results[1], "error").find("EDOMParseError"), std::string::npos) << field(results[1], "error");
  // Only the PDF goes to the shared folder; the XML it came from is the caller's.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST(QueueWorkerFaults, JobNamesCannotReachOutsideTheOutputFolder) {
  ScratchDir scratch;
  RedisServer redis(scratch.path());
  const fs::path out = scratch.path() / "out";
  fs::create_directories(out);
  RedisClient client(redis.parsedUrl());
  // Anyone who can write to the stream writes jobs: the names are outside input.
  const std::string body = fe::test::readFile(kInvoice);
  for (const char* name : {"../escaped", "", ".hidden"})
    client.run({"XADD", "jobs", "*", "kind", "layout", "name", name, "source", "x.txt", "body", body});
  ChildProcess worker(workerCommand(redis, out, "3"), scratch.path() / "worker.log");
  ASSERT_TRUE(fe::test::waitFor([&] { return streamLength(client, "jobs:results") == 3; }, std::chrono::seconds(20)))
      << fe::test::readFile(scratch.path() / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0);
  for (const RedisValue& result : client.run({"XRANGE", "jobs:results", "-", "+"}).elements) {
    EXPECT_EQ(field(result, "status"), "failed");
    EXPECT_EQ(field(result, "error"), "nombre de documento no valido: \"" + field(result, "name") + "\"");
  }
  EXPECT_FALSE(fs::exists(scratch.path() / "escaped.XML"));
  EXPECT_TRUE(fs::is_empty(out));
}

TEST(QueueWorkerFaults, SharedFolderFailingIsRetriedNotCountedAgainstTheDocument) {
  ScratchDir scratch;
  RedisServer redis(scratch.path());
  const fs::path out = scratch.path() / "out", away = scratch.path() / "away";
  fs::create_directories(out);
  ChildProcess worker(workerCommand(redis, out, "3"), scratch.path() / "worker.log");
  RedisClient client(redis.parsedUrl());
  // Once the worker has made its group, it is past its start-up checks and waits for jobs.
  ASSERT_TRUE(fe::test::waitFor([&] { return client.run({"EXISTS", "jobs"}).integer == 1; }, std::chrono::seconds(20)));
  // The shared folder goes away (an unmounted share) just as a job comes, and comes back later.
  fs::rename(out, away);
  enqueueOne(redis, {kInvoice.string()}, scratch.path());
  ASSERT_TRUE(fe::test::waitFor(
      [&] {
        return fe::test::readFile(scratch.path() / "worker.log").find("will be tried again") != std::string::npos;
      },
      std::chrono::seconds(20)))
      << fe::test::readFile(scratch.path() / "worker.log");
  fs::rename(away, out);
  ASSERT_TRUE(fe::test::waitFor([&] { return streamLength(client, "jobs:results") == 1; }, std::chrono::seconds(20)))
      << fe::test::readFile(scratch.path() / "worker.log");
  worker.signal(SIGTERM);
  EXPECT_EQ(worker.wait(), 0);
  const RedisValue result = client.run({"XRANGE", "jobs:results", "-", "+"}).elements.at(0);
  EXPECT_EQ(field(result, "status"), "done") << field(result, "error");
  EXPECT_EQ(field(result, "attempts"), "2");
  EXPECT_TRUE(fs::exists(out / "factura.PDF"));
  EXPECT_NE(fe::test::readFile(scratch.path() / "worker.log")
                .find("EFileError Mensaje del error: No se puede crear el archivo"),
            std::string::npos);
}

}  // namespace
