// formatengine batch: many layouts at once in worker processes. A worker per job slot takes every
// N-th layout, so a crash in one document cannot take the others with it (a crashed worker's
// other layouts go to a new worker); workers report each document on a pipe, and the parent draws
// progress and the summary.
#include "common/encoding.h"
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/delivery_options.h"
#include "engine/delivery_step.h"
#include "engine/generate_job.h"
#include "engine/seal_options.h"
#include "engine/stamping_options.h"
#include "engine/rules_step.h"
#include "services/service_error.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kHelp =
    std::string(
        "formatengine batch LAYOUT... [--jobs N] [--out DIR] [--template T] [--cer F --key F [--password-file F]]\n"
        "                             [--rules refuse|warn] [--stamp [--service ecodex|sifei]]\n"
        "                             [--send] [--to ADDRESS...] [--upload URL] [--settings FILE]\n"
        "  Genera el XML y el PDF de cada layout, N a la vez en procesos de trabajo (por omisión 2).\n"
        "  Los archivos de cada layout llevan su nombre: DIR/NAME.XML y DIR/NAME.PDF. Los layouts cuyos\n"
        "  archivos tendrían el mismo nombre (a/doc.txt y b/doc.txt) se rechazan antes de escribir nada,\n"
        "  nombrando cada par, con estado de salida 2: renómbrelos o procéselos en lotes separados.\n"
        "  Un layout que falla no detiene a los demás; el estado de salida es 1 si alguno falló. Un proceso\n"
        "  de trabajo que se cae hace fallar el layout que tenía, nombrando la señal; sus demás layouts\n"
        "  pasan a uno nuevo.\n") +
    fe::cli::kSealOptionsHelp + fe::cli::kSettingsSealHelp + fe::cli::kStampSwitchHelp + fe::cli::kDeliveryOptionsHelp +
    "  Con --stamp cada proceso de trabajo mantiene una conexión con el servicio para todos sus documentos.\n"
    "  Con entrega, cada proceso de trabajo entrega en un hilo propio (una sesión SMTP cada uno) mientras\n"
    "  hace sus siguientes documentos; el resumen cuenta las entregas y nombra los documentos no entregados.\n"
    "  Estado de salida 3 cuando se hicieron todos los documentos pero algunos no se entregaron.\n" +
    "  ejemplo: formatengine batch layouts/*.txt --jobs 2 --out out\n";

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;          // bytes read but not yet a whole line
  std::vector<size_t> layouts;  // indices, in the order the worker takes them
  size_t reported = 0;          // how many of them it has reported
};

// One whole report line on the pipe; the generating and the delivering thread both write.
void writeReport(int fd, std::string line) {
  static std::mutex writing;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line += "\n";
  std::lock_guard<std::mutex> lock(writing);
  for (size_t done = 0; done < line.size();) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

// Worker side: one line per document, "index<TAB>1|0<TAB>message", and with delivery one more
// per saved document once it was delivered, "index<TAB>+|-<TAB>outcomes". Delivery runs on a
// thread of the worker while it makes its next documents.
[[noreturn]] void runWorker(int fd, const std::vector<size_t>& indices, const std::vector<std::string>& layouts,
                            const fe::cli::ParsedArgs& parsed, bool stamp,
                            const std::optional<fe::cli::DeliveryPlan>& delivery) {
  // One stamping session per worker: one connection (one TLS handshake) for all its documents.
  std::unique_ptr<fe::engine::StampSession> session;
  std::string sessionError;
  try {
    session = fe::cli::stampSession(parsed, stamp);
  } catch (const fe::Error& e) {
    sessionError = e.kindName() + ": " + e.message();
  }
  std::optional<fe::engine::DeliveryQueue> deliveries;
  if (delivery) deliveries.emplace(delivery->settings, delivery->request);
  for (size_t i : indices) {
    std::string line;
    std::optional<fe::delivery::DocumentFiles> saved;
    try {
      fe::cli::GenerateJob job;
      job.layoutPath = layouts[i];
      job.outputDirectory = parsed.option("--out", ".");
      job.templatePath = parsed.option("--template");
      job.seal = fe::cli::sealOptions(parsed);
      job.pipeline.rules = parsed.option("--rules");
      job.pipeline.stamp = session.get();
      if (!sessionError.empty()) fe::raise(fe::kind::EStampError, sessionError);
      auto outcome = fe::cli::runGenerateJob(job);
      std::string message = outcome.succeeded ? outcome.xmlPath : fe::cp1252ToUtf8(outcome.text);
      line = std::to_string(i) + "\t" + (outcome.succeeded ? "1" : "0") + "\t" + message;
      if (outcome.succeeded) saved = fe::engine::savedDocument(outcome.xmlPath, outcome.pdfPath);
    } catch (const std::exception& e) {
      line = std::to_string(i) + "\t0\t" + e.what();
    }
    writeReport(fd, line);
    if (deliveries && saved)
      deliveries->submit(*saved, [fd, i](const fe::engine::DeliveryReport& report) {
        writeReport(fd, std::to_string(i) + "\t" + (report.delivered ? "+" : "-") + "\t" + report.text);
      });
  }
  if (deliveries) deliveries->finish();
  ::close(fd);
  _exit(0);
}

void drawProgress(size_t done, size_t total, size_t failed, bool terminal) {
  if (!terminal) return;
  const int width = 30;
  int filled = total ? static_cast<int>(width * done / total) : width;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu  fallidos %zu", std::string(filled, '#').c_str(),
               std::string(width - filled, '.').c_str(), done, total, failed);
  std::fflush(stderr);
}

// Two layouts whose files would get the same name would leave one document, or the XML of one
// paired with the PDF of the other: such a batch is refused before any worker starts. A layout
// whose name is refused anyway is left to fail on its own.
bool refuseCollidingOutputs(const std::vector<std::string>& layouts, const std::string& outputDirectory) {
  std::map<std::string, size_t> firstLayoutOf;
  bool collided = false;
  for (size_t i = 0; i < layouts.size(); ++i) {
    fe::cli::GenerateJob job;
    job.layoutPath = layouts[i];
    job.outputDirectory = outputDirectory;
    std::string xmlPath;
    try {
      xmlPath = fe::cli::outputXmlPath(job);
    } catch (const fe::Error&) {
      continue;
    }
    auto [first, inserted] = firstLayoutOf.emplace(xmlPath, i);
    if (inserted) continue;
    std::fprintf(stderr, "formatengine batch: \"%s\" y \"%s\" darían el mismo archivo \"%s\"\n",
                 layouts[first->second].c_str(), layouts[i].c_str(), xmlPath.c_str());
    collided = true;
  }
  if (collided) std::fprintf(stderr, "formatengine batch: no se generó ningún documento\n");
  return collided;
}

// Why a worker stopped before reporting the layout it was on.
std::string workerEnd(int waitStatus) {
  if (WIFSIGNALED(waitStatus))
    return fe::format("el proceso de trabajo terminó por la señal %d (%s) con este documento", WTERMSIG(waitStatus),
                      strsignal(WTERMSIG(waitStatus)));
  return fe::format("el proceso de trabajo terminó con el estado %d sin informar este documento",
                    WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1);
}

// Starts a worker per slot for `indices`, each taking every slots-th of them.
std::vector<Worker> startWorkers(const std::vector<size_t>& indices, size_t slots,
                                 const std::vector<std::string>& layouts, const fe::cli::ParsedArgs& parsed,
                                 bool stamp, const std::optional<fe::cli::DeliveryPlan>& delivery) {
  std::fflush(stdout);
  std::vector<Worker> workers(slots);
  for (size_t w = 0; w < slots; ++w) {
    for (size_t k = w; k < indices.size(); k += slots) workers[w].layouts.push_back(indices[k]);
    int fds[2];
    if (::pipe(fds) != 0) fe::raise(fe::kind::Exception, std::string("pipe: ") + std::strerror(errno));
    pid_t pid = ::fork();
    if (pid < 0) fe::raise(fe::kind::Exception, std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
      ::close(fds[0]);
      for (size_t k = 0; k < w; ++k) ::close(workers[k].fd);
      runWorker(fds[1], workers[w].layouts, layouts, parsed, stamp, delivery);
    }
    ::close(fds[1]);
    workers[w].pid = pid;
    workers[w].fd = fds[0];
  }
  return workers;
}

// What the batch knows of each layout, and the progress it draws as workers report.
class Tally {
 public:
  Tally(const std::vector<std::string>& layouts, bool terminal, bool delivering)
      : layouts_(layouts),
        terminal_(terminal),
        delivering_(delivering),
        status_(layouts.size(), -1),
        messages_(layouts.size()),
        delivered_(layouts.size(), -1),
        deliveries_(layouts.size()) {}

  void record(size_t index, bool ok, std::string message) {
    status_[index] = ok ? 1 : 0;
    messages_[index] = std::move(message);
    ++done_;
    if (!ok) ++failed_;
    if (!terminal_)
      std::printf("%s %s: %s\n", ok ? "hecho" : "FALLIDO", layouts_[index].c_str(), messages_[index].c_str());
    drawProgress(done_, layouts_.size(), failed_, terminal_);
  }

  // A saved document's delivery, reported after its generation.
  void recordDelivery(size_t index, bool ok, std::string text) {
    if (status_[index] != 1 || delivered_[index] != -1) return;
    delivered_[index] = ok ? 1 : 0;
    deliveries_[index] = std::move(text);
    if (!terminal_)
      std::printf("%s %s: %s\n", ok ? "enviado" : "NO ENVIADO", layouts_[index].c_str(), deliveries_[index].c_str());
  }

  size_t failed() const { return failed_; }
  bool terminal() const { return terminal_; }
  // Saved documents whose delivery failed, or was never reported (its worker ended first).
  size_t undelivered() const {
    size_t count = 0;
    for (size_t i = 0; i < status_.size(); ++i) count += delivering_ && status_[i] == 1 && delivered_[i] != 1;
    return count;
  }

  // The closing lines: counts, speed, each failed layout with its message, and with delivery each
  // document not delivered with what its servers said.
  void summarise(double seconds, size_t maxSlots) const {
    if (terminal_) std::fputc('\n', stderr);
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const size_t total = layouts_.size();
    std::printf(
        "%zu documentos, %zu hechos, %zu fallidos en %.2f s (%.1f documentos/s, %zu procesos, memoria máxima de un "
        "proceso %.1f MB)\n",
        total, total - failed_, failed_, seconds, seconds > 0 ? total / seconds : 0.0, maxSlots,
        usage.ru_maxrss / 1024.0);
    if (failed_) {
      std::printf("fallidos:\n");
      for (size_t i = 0; i < total; ++i)
        if (!status_[i]) std::printf("  %s: %s\n", layouts_[i].c_str(), messages_[i].c_str());
    }
    if (!delivering_) return;
    std::printf("entrega: %zu entregados, %zu sin entregar (formatengine-delivery.log junto a ellos; formatengine send "
                "--retry BITÁCORA)\n",
                total - failed_ - undelivered(), undelivered());
    for (size_t i = 0; i < total; ++i)
      if (status_[i] == 1 && delivered_[i] != 1)
        std::printf("  %s: %s\n", layouts_[i].c_str(),
                    delivered_[i] == 0 ? deliveries_[i].c_str()
                                       : "el proceso de trabajo terminó antes de informar la entrega; vea la bitácora");
  }

 private:
  const std::vector<std::string>& layouts_;
  bool terminal_;
  bool delivering_;
  std::vector<int> status_;  // -1 not reported, 0 failed, 1 done
  std::vector<std::string> messages_;
  std::vector<int> delivered_;  // -1 not reported, 0 failed, 1 delivered
  std::vector<std::string> deliveries_;
  size_t done_ = 0, failed_ = 0;
};

// Takes the whole lines a worker has sent so far; a generation line out of the worker's order is
// ignored, and so is a delivery line for a layout that is not the worker's.
void takeReports(Worker& w, Tally& tally) {
  for (size_t eol; (eol = w.pending.find('\n')) != std::string::npos; w.pending.erase(0, eol + 1)) {
    std::string line = w.pending.substr(0, eol);
    size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    if (t1 == std::string::npos || t2 == std::string::npos) continue;
    size_t index = std::stoul(line.substr(0, t1));
    const char kind = line[t1 + 1];
    if (kind == '+' || kind == '-') {
      if (std::find(w.layouts.begin(), w.layouts.end(), index) != w.layouts.end())
        tally.recordDelivery(index, kind == '+', line.substr(t2 + 1));
      continue;
    }
    if (w.reported >= w.layouts.size() || w.layouts[w.reported] != index) continue;
    ++w.reported;
    tally.record(index, kind == '1', line.substr(t2 + 1));
  }
}

// Reads the workers' reports until every worker has closed its pipe, then waits for each. A
// worker that stopped early fails the layout it was on; its unreported layouts after that one are
// returned, for the next round.
std::vector<size_t> collectReports(std::vector<Worker>& workers, Tally& tally) {
  for (size_t open = workers.size(); open > 0;) {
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
      takeReports(w, tally);
    }
    if (!tally.terminal()) std::fflush(stdout);
  }
  std::vector<size_t> remaining;
  for (auto& w : workers) {
    int waitStatus = 0;
    ::waitpid(w.pid, &waitStatus, 0);
    if (w.reported == w.layouts.size()) continue;
    tally.record(w.layouts[w.reported], false, workerEnd(waitStatus));
    remaining.insert(remaining.end(), w.layouts.begin() + static_cast<long>(w.reported) + 1, w.layouts.end());
  }
  return remaining;
}

int run(const std::vector<std::string>& original) {
  std::vector<std::string> args = original;
  const bool stamp = fe::cli::takeSwitch(args, "--stamp");
  const fe::cli::DeliverySwitches switches = fe::cli::takeDeliverySwitches(args);
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(
          args,
          fe::cli::withDeliveryOptions(
              fe::cli::withStampingOptions(fe::cli::withSealOptions({"--jobs", "--out", "--template", "--rules"}))),
          kHelp.c_str(), 1, SIZE_MAX, parsed);
      status >= 0)
    return status;
  if (!parsed.option("--rules").empty()) fe::engine::rulesMode(parsed.option("--rules"));
  // Settings that cannot stamp or deliver stop the batch before any document is made; each worker
  // then opens its own connections.
  fe::cli::stampSession(parsed, stamp);
  const auto delivery = fe::cli::deliveryPlan(parsed, switches, switches.send);
  const auto& layouts = parsed.positional;
  // The CSD is read and checked once, before any worker starts: a wrong password stops the batch
  // at once instead of failing every document, and the workers inherit the loaded key.
  if (auto seal = fe::cli::sealOptions(parsed)) fe::sealing::loadCsd(*seal);
  if (refuseCollidingOutputs(layouts, parsed.option("--out", "."))) return 2;
  long jobs = std::strtol(parsed.option("--jobs", "2").c_str(), nullptr, 10);
  if (jobs < 1) jobs = 1;
  const auto start = std::chrono::steady_clock::now();
  Tally tally(layouts, ::isatty(STDERR_FILENO), delivery.has_value());

  // Each round ends with every worker gone; a worker that died leaves its unreported layouts to
  // the next round, less the one it died on, so every round settles at least one layout.
  size_t maxSlots = 0;
  std::vector<size_t> remaining(layouts.size());
  for (size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
  while (!remaining.empty()) {
    const size_t slots = std::min<size_t>(static_cast<size_t>(jobs), remaining.size());
    maxSlots = std::max(maxSlots, slots);
    std::vector<Worker> workers = startWorkers(remaining, slots, layouts, parsed, stamp, delivery);
    remaining = collectReports(workers, tally);
  }
  tally.summarise(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), maxSlots);
  return tally.failed() ? 1 : tally.undelivered() ? fe::cli::kDeliveryFailedStatus : 0;
}

const fe::cli::Registration reg{"batch", "LAYOUT... [--jobs N] [--out DIR] [--template T] [--stamp] [--send]",
                                "muchos layouts a XML y PDF en procesos de trabajo paralelos", &run};

}  // namespace
