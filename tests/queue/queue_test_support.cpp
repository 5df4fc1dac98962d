#include "queue_test_support.h"

namespace fe::test {
namespace fs = std::filesystem;

const fs::path& formatengineCommand() {
  static const fs::path command = fs::path(FE_BIN_DIR) / "formatengine";
  return command;
}

std::string entryField(const fe::queue::RedisValue& entry, const char* name) {
  const fe::queue::RedisValue* value = fe::queue::findField(entry.elements.at(1), name);
  return value ? value->text : std::string();
}

std::vector<QueueResult> readResults(fe::queue::RedisClient& client, const std::string& key) {
  std::vector<QueueResult> results;
  for (const auto& entry : client.run({"XRANGE", key, "-", "+"}).elements)
    results.push_back({entryField(entry, "job"), entryField(entry, "name"), entryField(entry, "status"),
                       entryField(entry, "error"), entryField(entry, "files"), entryField(entry, "worker"),
                       std::atoi(entryField(entry, "attempts").c_str())});
  return results;
}

size_t streamLength(fe::queue::RedisClient& client, const std::string& key) {
  return static_cast<size_t>(client.run({"XLEN", key}).integer);
}

std::vector<std::string> workerCommand(const RedisServer& redis, const fs::path& out, const std::string& consumer,
                                       const std::string& claimIdle, const std::string& maxAttempts,
                                       const std::vector<std::string>& extra) {
  std::vector<std::string> argv{formatengineCommand().string(),
                                "worker",
                                "--redis",
                                redis.url(),
                                "--stream",
                                "jobs",
                                "--group",
                                "fe",
                                "--out",
                                out.string(),
                                "--consumer",
                                consumer,
                                "--claim-idle",
                                claimIdle,
                                "--max-attempts",
                                maxAttempts};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

int runEnqueue(const RedisServer& redis, const std::vector<std::string>& args, const fs::path& scratch,
               std::string* output) {
  std::vector<std::string> argv{formatengineCommand().string(), "enqueue", "--redis", redis.url(), "--stream", "jobs"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, scratch, output);
}

std::map<std::string, std::string> enqueue(const RedisServer& redis, const std::vector<std::string>& args,
                                           const fs::path& scratch) {
  std::string output;
  EXPECT_EQ(runEnqueue(redis, args, scratch, &output), 0) << output;
  std::map<std::string, std::string> fileById;
  std::istringstream lines(output);
  for (std::string id, file; lines >> id >> file;) fileById[id] = file;
  return fileById;
}

std::string enqueueOne(const RedisServer& redis, const std::vector<std::string>& args, const fs::path& scratch) {
  const auto fileById = enqueue(redis, args, scratch);
  EXPECT_EQ(fileById.size(), 1u);
  return fileById.empty() ? "" : fileById.begin()->first;
}

::testing::AssertionResult waitForResults(fe::queue::RedisClient& client, size_t count, const fs::path& log,
                                          std::chrono::milliseconds limit) {
  if (waitFor([&] { return streamLength(client, "jobs:results") >= count; }, limit))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << streamLength(client, "jobs:results") << " of " << count
                                       << " results; worker log:\n"
                                       << readFile(log);
}

::testing::AssertionResult waitForWorkerGroup(fe::queue::RedisClient& client, const fs::path& log) {
  if (waitFor([&] { return client.run({"EXISTS", "jobs"}).integer == 1; }, std::chrono::seconds(20)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the worker made no group; its log:\n" << readFile(log);
}

std::string invoiceWithLongDescription(size_t bytes) {
  std::string layout = readFile(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt");
  const std::string words = " martillo de fibra";
  std::string more;
  while (more.size() < bytes) more += words;
  const size_t description = layout.find("|Martillo");
  return layout.insert(description + 9, more);
}

void stopWorker(ChildProcess& worker, const fs::path& log) {
  worker.signal(SIGTERM);
  const int status = worker.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
}

}  // namespace fe::test
