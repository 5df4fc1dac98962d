#pragma once
// What the queue tests share: a redis-server of their own (127.0.0.1, a free port, nothing saved
// to disk), child processes, and the formatengine queue commands run against that server
// (queue_test_support.cpp).
#include "queue/redis_client.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fe::test {

// A program started with fork and exec, its standard output and error going to files.
// `inChild`, when given, runs in the child before exec (limits, signal dispositions).
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output,
               const std::function<void()>& inChild = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::FILE* out = std::fopen(output.c_str(), "w");
      if (out) {
        ::dup2(fileno(out), STDOUT_FILENO);
        ::dup2(fileno(out), STDERR_FILENO);
      }
      if (inChild) inChild();
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void signal(int number) const { ::kill(pid_, number); }
  // The raw wait status.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return status;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Runs a program to its end; returns its exit status and fills `output` with what it printed.
inline int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& scratch, std::string* output) {
  const auto file = scratch / "run-output.txt";
  ChildProcess child(argv, file);
  int status = child.wait();
  if (output) *output = readFile(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Waits until `done` holds, polling; false after `limit`.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// redis-server on 127.0.0.1 at a free port, without persistence. A machine without redis-server
// fails here: scripts/bootstrap installs it.
class RedisServer {
 public:
  explicit RedisServer(const std::filesystem::path& folder) : folder_(folder) { start(freePort()); }

  void start(int port) {
    port_ = port;
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                 "--appendonly", "no", "--dir", folder_.string(), "--protected-mode", "yes"},
        folder_ / ("redis-" + std::to_string(port_) + ".log"));
    const bool up = waitFor([&] { return ping(); }, std::chrono::seconds(10));
    if (!up)
      ADD_FAILURE() << "redis-server did not start (is it installed? scripts/bootstrap installs it):\n"
                    << readFile(folder_ / ("redis-" + std::to_string(port_) + ".log"));
  }
  void kill() {
    process_->signal(SIGKILL);
    process_->wait();
  }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_) + "/0"; }
  int port() const { return port_; }
  fe::queue::RedisUrl parsedUrl() const {
    fe::queue::RedisUrl parsed;
    parsed.port = port_;
    return parsed;
  }

 private:
  bool ping() const {
    try {
      fe::queue::RedisClient client(parsedUrl(), std::chrono::milliseconds(500));
      return client.run({"PING"}).text == "PONG";
    } catch (const std::exception&) {
      return false;
    }
  }

  std::filesystem::path folder_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// The formatengine command of this build.
const std::filesystem::path& formatengineCommand();

// The value of field `name` of a stream entry [id, [field, value...]]; "" when absent.
std::string entryField(const fe::queue::RedisValue& entry, const char* name);

// One entry of NAME:results.
struct QueueResult {
  std::string job, name, status, error, files, worker;
  int attempts = 0;
};
std::vector<QueueResult> readResults(fe::queue::RedisClient& client, const std::string& key = "jobs:results");

size_t streamLength(fe::queue::RedisClient& client, const std::string& key);

// `formatengine worker` on stream "jobs", group "fe", with `extra` options after the usual ones.
std::vector<std::string> workerCommand(const RedisServer& redis, const std::filesystem::path& out,
                                       const std::string& consumer, const std::string& claimIdle = "2",
                                       const std::string& maxAttempts = "3",
                                       const std::vector<std::string>& extra = {});

// Runs `formatengine enqueue` on stream "jobs" with `args`; its exit status, and what it printed.
int runEnqueue(const RedisServer& redis, const std::vector<std::string>& args, const std::filesystem::path& scratch,
               std::string* output);

// Enqueues `args` (which must be accepted); job id -> file, as enqueue prints them.
std::map<std::string, std::string> enqueue(const RedisServer& redis, const std::vector<std::string>& args,
                                           const std::filesystem::path& scratch);

// The id of the single job of an accepted enqueue.
std::string enqueueOne(const RedisServer& redis, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch);

// Waits (bounded) until the stream "jobs:results" has `count` entries; the worker's log on failure.
::testing::AssertionResult waitForResults(fe::queue::RedisClient& client, size_t count,
                                          const std::filesystem::path& log,
                                          std::chrono::milliseconds limit = std::chrono::seconds(30));

// The bundled invoice layout with `bytes` more of words in its first concept's description: a
// document that takes a while to print, and whose XML text is as large as wanted.
std::string invoiceWithLongDescription(size_t bytes);

// A test's own redis-server, an empty output folder `out_`, the path for a worker's log `log_`,
// and a client of the server.
class QueueTest : public ::testing::Test {
 protected:
  QueueTest() { std::filesystem::create_directories(out_); }

  ScratchDir scratch_;
  RedisServer redis_{scratch_.path()};
  const std::filesystem::path out_ = scratch_.path() / "out";
  const std::filesystem::path log_ = scratch_.path() / "worker.log";
  fe::queue::RedisClient client_{redis_.parsedUrl()};
};

// Waits until a worker started against the stream "jobs" has made its group: it is then past its
// start-up checks and waits for jobs.
::testing::AssertionResult waitForWorkerGroup(fe::queue::RedisClient& client, const std::filesystem::path& log);

// Stops a worker with SIGTERM and expects it to exit cleanly.
void stopWorker(ChildProcess& worker, const std::filesystem::path& log);

}  // namespace fe::test
