#include "queue/worker_loop.h"

#include "common/error.h"
#include "queue/document_name.h"
#include "queue/error_text.h"
#include "queue/job_queue.h"
#include "queue/redis_client.h"
#include "queue/scratch_folder.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

namespace fe::queue {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

void onStopSignal(int) { stopFlag = 1; }

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Pauses after a lost connection: 0.1 s, doubling up to 10 s, back to the start once connected.
class Backoff {
 public:
  milliseconds next() {
    milliseconds pause = std::min<milliseconds>(milliseconds(100 << std::min(failures_, 7)), milliseconds(10000));
    ++failures_;
    return pause;
  }
  bool failing() const { return failures_ > 0; }
  void reset() { failures_ = 0; }

 private:
  int failures_ = 0;
};

// Sleeps, but wakes early when asked to stop.
void pause(milliseconds total) {
  for (auto end = Clock::now() + total; Clock::now() < end && !stopRequested();)
    std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(50), end - Clock::now()));
}

class Worker {
 public:
  Worker(const WorkerSettings& settings, const JobRunner& runner) : settings_(settings), runner_(runner) {}

  WorkerCounts run();

 private:
  // One line per event; texts that come from jobs (names, error texts) are cut and kept on one line.
  void log(const std::string& message) const {
    std::fprintf(stderr, "formatengine worker %s: %s\n", settings_.consumer.c_str(), oneLogLine(message).c_str());
  }
  static std::string jobText(const QueuedJob& job) {
    return "el trabajo " + job.id + " (" + cutErrorText(job.name, job.id) + ")";
  }
  void connect();
  std::optional<QueuedJob> nextJob();
  JobOutcome handle(const QueuedJob& job);
  void record();
  void recordDelivered(bool wait);
  bool retryLater(const std::string& reason, Backoff& backoff);

  const WorkerSettings& settings_;
  const JobRunner& runner_;
  WorkerCounts counts_;
  bool connectedOnce_ = false;
  bool groupMadeAgain_ = false;  // the group had to be made on reconnecting: Redis forgot what it held
  std::optional<RedisClient> client_;
  std::optional<JobQueue> queue_;
  Clock::time_point nextClaimCheck_{};
  std::deque<QueuedJob> claimed_;  // taken over from dead workers, not yet run
  // A finished job whose outcome Redis has not taken yet (the connection broke in between).
  std::optional<std::pair<QueuedJob, JobOutcome>> unrecorded_;
  // Jobs whose files are out and whose delivery still runs, in the order they were made; each is
  // recorded (and acknowledged) once its delivery is over.
  std::deque<std::pair<QueuedJob, JobOutcome>> delivering_;
};

void Worker::connect() {
  // A reply may take as long as a blocking read waits, plus the network's share.
  client_.emplace(settings_.url, settings_.block + std::chrono::seconds(10));
  queue_.emplace(*client_, settings_.stream);
  if (queue_->ensureGroup(settings_.group) && connectedOnce_) groupMadeAgain_ = true;
}

// How many abandoned jobs one look takes over at most: a dead worker leaves one job, but several
// may have died.
constexpr size_t kClaimBatch = 10;

std::optional<QueuedJob> Worker::nextJob() {
  // Abandoned jobs first: they are the oldest. Look again soon after a find.
  if (claimed_.empty() && Clock::now() >= nextClaimCheck_) {
    for (auto& job : queue_->claimIdle(settings_.group, settings_.consumer, settings_.claimIdle, kClaimBatch)) {
      log("retomo " + jobText(job) + ", entrega " + std::to_string(job.deliveries));
      ScratchFolder::sweep(settings_.outputFolder, job.id);
      claimed_.push_back(std::move(job));
    }
    if (claimed_.empty())
      nextClaimCheck_ = Clock::now() + std::clamp(settings_.claimIdle / 4, milliseconds(50), milliseconds(5000));
  }
  if (!claimed_.empty()) {
    QueuedJob job = std::move(claimed_.front());
    claimed_.pop_front();
    return job;
  }
  return queue_->readNew(settings_.group, settings_.consumer, settings_.block);
}

JobOutcome Worker::handle(const QueuedJob& job) {
  if (job.deliveries > settings_.maxAttempts) {
    std::string last = queue_->rememberedError(job);
    return {OutcomeStatus::Dead,
            "abandonado tras " + std::to_string(job.deliveries - 1) +
                " intentos: " + (last.empty() ? "el proceso de trabajo terminó sin informar este documento" : last),
            {}};
  }
  // The job's own fault, whatever it is named: refused at once, never tried again.
  if (std::string problem = documentNameProblem(job.name); !problem.empty())
    return {OutcomeStatus::Failed, "nombre de documento no válido: \"" + job.name + "\" " + problem, {}};
  return runner_(job, settings_);
}

void Worker::record() {
  auto& [job, outcome] = *unrecorded_;
  if (!queue_->finish(settings_.group, settings_.consumer, job, outcome)) {
    // Not pending any more: either another worker finished it (this one was too slow and was
    // taken for dead), or Redis no longer has it at all.
    if (groupMadeAgain_ || !queue_->streamEverHeld(job.id))
      log(jobText(job) + " se perdió: Redis volvió sin él (se reinició sin persistencia o se borró el stream); " +
          (outcome.status == OutcomeStatus::Done ? "sus archivos están completos en la carpeta, pero " : "") +
          "su resultado (" + statusWord(outcome.status) + ") no quedó registrado: vuelva a encolarlo si hace falta");
    else log(jobText(job) + " ya lo terminó otro proceso de trabajo; su resultado queda");
  } else {
    ++(outcome.status == OutcomeStatus::Done     ? counts_.done
       : outcome.status == OutcomeStatus::Failed ? counts_.failed
                                                 : counts_.dead);
    if (outcome.status != OutcomeStatus::Done)
      log(std::string(outcome.status == OutcomeStatus::Failed ? "falló " : "abandonado ") + jobText(job) + ": " +
          cutErrorText(outcome.error, job.id));
  }
  unrecorded_.reset();
}

// Records, in order, the jobs whose delivery is over; with `wait`, all of them, waiting for each
// (deliveries are bounded by their own time limits).
void Worker::recordDelivered(bool wait) {
  while (!delivering_.empty() && !unrecorded_) {
    const auto& delivery = delivering_.front().second.delivery;
    if (!wait && delivery.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    delivery.wait();
    unrecorded_.emplace(std::move(delivering_.front()));
    delivering_.pop_front();
    record();
  }
}

// Drops the connection and waits before the next attempt; false when the worker should rather stop.
bool Worker::retryLater(const std::string& reason, Backoff& backoff) {
  client_.reset();
  queue_.reset();
  claimed_.clear();  // still ours on the stream; taken over again once idle
  if (stopRequested()) {
    if (unrecorded_)
      log(reason + "; me detengo sin confirmar " + jobText(unrecorded_->first) +
          " (otro proceso de trabajo lo retomará; sus archivos están completos)");
    for (const auto& [job, outcome] : delivering_)
      log(reason + "; me detengo sin confirmar " + jobText(job) + " (otro proceso de trabajo lo retomará)");
    return false;
  }
  milliseconds wait = backoff.next();
  log(reason + "; reintento en " + std::to_string(wait.count()) + " ms");
  pause(wait);
  return true;
}

WorkerCounts Worker::run() {
  if (!std::filesystem::is_directory(settings_.outputFolder))
    fe::raise(fe::kind::EFileError, "No existe la carpeta de salida \"" + settings_.outputFolder + "\"");
  Backoff backoff;
  for (;;) {
    try {
      if (!client_) {
        connect();
        connectedOnce_ = true;
        if (backoff.failing()) log("conectado de nuevo a " + settings_.url.displayText());
        backoff.reset();
      }
      if (unrecorded_) record();
      const bool stopping = stopRequested();
      recordDelivered(stopping);  // before stopping, every delivery in hand is waited for
      groupMadeAgain_ = false;
      if (stopping) break;
      std::optional<QueuedJob> job = nextJob();
      if (!job) continue;
      try {
        JobOutcome outcome = handle(*job);
        if (outcome.delivery.valid()) {
          delivering_.emplace_back(std::move(*job), std::move(outcome));
          continue;
        }
        unrecorded_.emplace(*job, std::move(outcome));
      } catch (const RedisConnectionError&) {
        throw;
      } catch (const std::exception& e) {
        if (auto* error = dynamic_cast<const fe::Error*>(&e); error && error->kindName() == kRedisErrorKind) throw;
        // Not the document's fault (an output folder that refuses files, memory): leave the job
        // pending, so that it is tried again after the idle time, here or elsewhere.
        ++counts_.retried;
        log(jobText(*job) + " se reintentará: " + cutErrorText(e.what(), job->id));
        queue_->rememberError(*job, e.what());
        continue;
      }
      record();
    } catch (const RedisConnectionError& e) {
      if (!retryLater(e.what(), backoff)) break;
    } catch (const fe::Error& e) {
      // An error reply once connected (the server out of memory, the group deleted under us) is
      // waited out like a lost connection; a refused login or database at the start is not.
      if (e.kindName() != kRedisErrorKind || !connectedOnce_) throw;
      if (!retryLater(e.what(), backoff)) break;
    }
  }
  return counts_;
}

}  // namespace

WorkerCounts runWorker(const WorkerSettings& settings, const JobRunner& runner) {
  return Worker(settings, runner).run();
}

void stopOnSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() { return stopFlag != 0; }

std::string defaultConsumerName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) std::snprintf(host, sizeof host, "worker");
  return std::string(host) + "-" + std::to_string(::getpid());
}

}  // namespace fe::queue
