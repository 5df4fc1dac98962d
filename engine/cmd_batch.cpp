// formatengine batch: many layouts at once in worker processes. A worker per job slot takes every
// N-th layout, so a crash in one document cannot take the others with it; workers report each
// document on a pipe, and the parent draws progress and the summary.
#include "common/encoding.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/generate_job.h"
#include "engine/seal_options.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kHelp = std::string(
    "formatengine batch LAYOUT... [--jobs N] [--out DIR] [--template T] [--cer F --key F [--password-file F]]\n"
    "  Generates the XML and PDF of every layout, N at a time in worker processes (default 2).\n"
    "  A failing layout does not stop the others; the exit status is 1 when any failed.\n") +
                          fe::cli::kSealOptionsHelp + "  example: formatengine batch layouts/*.txt --jobs 2 --out out\n";

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // bytes read but not yet a whole line
};

// Worker side: one line per document, "index<TAB>1|0<TAB>message".
[[noreturn]] void runWorker(int fd, size_t slot, size_t slots, const std::vector<std::string>& layouts,
                            const fe::cli::ParsedArgs& parsed) {
  for (size_t i = slot; i < layouts.size(); i += slots) {
    std::string line;
    try {
      fe::cli::GenerateJob job;
      job.layoutPath = layouts[i];
      job.outputDirectory = parsed.option("--out", ".");
      job.templatePath = parsed.option("--template");
      job.seal = fe::cli::sealOptions(parsed);
      auto outcome = fe::cli::runGenerateJob(job);
      std::string message = outcome.succeeded ? outcome.xmlPath : fe::cp1252ToUtf8(outcome.text);
      line = std::to_string(i) + "\t" + (outcome.succeeded ? "1" : "0") + "\t" + message;
    } catch (const std::exception& e) {
      line = std::to_string(i) + "\t0\t" + e.what();
    }
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    line += "\n";
    for (size_t done = 0; done < line.size();) {
      ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  _exit(0);
}

void drawProgress(size_t done, size_t total, size_t failed, bool terminal) {
  if (!terminal) return;
  const int width = 30;
  int filled = total ? static_cast<int>(width * done / total) : width;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu  failed %zu", std::string(filled, '#').c_str(),
               std::string(width - filled, '.').c_str(), done, total, failed);
  std::fflush(stderr);
}

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, fe::cli::withSealOptions({"--jobs", "--out", "--template"}), kHelp.c_str(), 1,
                                                SIZE_MAX, parsed);
      status >= 0)
    return status;
  const auto& layouts = parsed.positional;
  // The CSD is read and checked once, before any worker starts: a wrong password stops the batch
  // at once instead of failing every document, and the workers inherit the loaded key.
  if (auto seal = fe::cli::sealOptions(parsed)) fe::sealing::loadCsd(*seal);
  long jobs = std::strtol(parsed.option("--jobs", "2").c_str(), nullptr, 10);
  if (jobs < 1) jobs = 1;
  const size_t slots = std::min<size_t>(static_cast<size_t>(jobs), layouts.size());
  const bool terminal = ::isatty(STDERR_FILENO);
  auto start = std::chrono::steady_clock::now();

  std::fflush(stdout);
  std::vector<Worker> workers(slots);
  for (size_t w = 0; w < slots; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
      ::close(fds[0]);
      for (size_t k = 0; k < w; ++k) ::close(workers[k].fd);
      runWorker(fds[1], w, slots, layouts, parsed);
    }
    ::close(fds[1]);
    workers[w].pid = pid;
    workers[w].fd = fds[0];
  }

  std::vector<int> status(layouts.size(), -1);  // -1 not reported, 0 failed, 1 done
  std::vector<std::string> messages(layouts.size());
  size_t done = 0, failed = 0, open = slots;
  while (open > 0) {
    std::vector<pollfd> fds;
    for (auto& w : workers)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (auto& w : workers) {
      if (w.fd < 0) continue;
      char buffer[4096];
      ssize_t n = ::read(w.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buffer, static_cast<size_t>(n));
      for (size_t eol; (eol = w.pending.find('\n')) != std::string::npos; w.pending.erase(0, eol + 1)) {
        std::string line = w.pending.substr(0, eol);
        size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        size_t index = std::stoul(line.substr(0, t1));
        if (index >= layouts.size()) continue;
        status[index] = line[t1 + 1] == '1' ? 1 : 0;
        messages[index] = line.substr(t2 + 1);
        ++done;
        if (!status[index]) ++failed;
        if (!terminal)
          std::printf("%s %s: %s\n", status[index] ? "ok" : "FAILED", layouts[index].c_str(), messages[index].c_str());
        drawProgress(done, layouts.size(), failed, terminal);
      }
    }
    if (!terminal) std::fflush(stdout);
  }
  for (auto& w : workers) ::waitpid(w.pid, nullptr, 0);
  if (terminal) std::fputc('\n', stderr);

  // A worker that died leaves its remaining layouts unreported: they count as failed.
  for (size_t i = 0; i < layouts.size(); ++i)
    if (status[i] < 0) {
      status[i] = 0;
      messages[i] = "el proceso de trabajo termino sin informar este documento";
      ++failed;
    }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  std::printf("%zu documents, %zu ok, %zu failed in %.2f s (%.1f documents/s, %zu jobs, peak worker memory %.1f MB)\n",
              layouts.size(), layouts.size() - failed, failed, seconds, seconds > 0 ? layouts.size() / seconds : 0.0,
              slots, usage.ru_maxrss / 1024.0);
  if (failed) {
    std::printf("failed:\n");
    for (size_t i = 0; i < layouts.size(); ++i)
      if (!status[i]) std::printf("  %s: %s\n", layouts[i].c_str(), messages[i].c_str());
  }
  return failed ? 1 : 0;
}

const fe::cli::Registration reg{"batch", "LAYOUT... [--jobs N] [--out DIR] [--template T]",
                                "many layouts to XML and PDF in parallel worker processes", &run};

}  // namespace
