// What a queue worker spends per layout job beyond making the document (which it saves straight
// into the shared folder, as generate does): putting the job on the stream, taking it, and
// recording its outcome (one script call). Starts its own redis-server on 127.0.0.1 (a free port,
// nothing saved).
#include "queue/job_queue.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace fe::queue;

class OwnRedis {
 public:
  OwnRedis() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    url.port = ntohs(address.sin_port);
    folder = fs::temp_directory_path() / ("fe-bench-queue-" + std::to_string(::getpid()));
    fs::create_directories(folder / "out");
    pid_ = ::fork();
    if (pid_ == 0) {
      std::string port = std::to_string(url.port);
      ::execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--dir", folder.c_str(), "--loglevel", "warning", nullptr);
      _exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      try {
        RedisClient probe(url);
        return;
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  ~OwnRedis() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    fs::remove_all(folder);
  }
  RedisUrl url;
  fs::path folder;

 private:
  pid_t pid_ = -1;
};

OwnRedis& redis() {
  static OwnRedis server;
  return server;
}

QueuedJob invoiceJob() {
  std::ifstream in(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  QueuedJob job;
  job.name = "F";
  job.source = "factura.txt";
  job.body = bytes.str();
  return job;
}

// One job through the stream: XADD, XREADGROUP, and the script that records, acknowledges and
// removes it.
void BM_QueueRoundTrip(benchmark::State& state) {
  RedisClient client(redis().url);
  JobQueue queue(client, "bench-roundtrip");
  queue.ensureGroup("g");
  const QueuedJob job = invoiceJob();
  const JobOutcome outcome{OutcomeStatus::Done, "", {"F.XML", "F.PDF"}};
  for (auto _ : state) {
    queue.enqueue({job});
    auto taken = queue.readNew("g", "c", std::chrono::milliseconds(1000));
    if (!taken || !queue.finish("g", "c", *taken, outcome)) state.SkipWithError("job lost");
  }
}
BENCHMARK(BM_QueueRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
