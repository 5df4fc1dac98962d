#pragma once
// One worker: takes jobs from the stream, one at a time, until it is asked to stop. Jobs held
// too long by a worker that died are taken over; a job handed out more than `maxAttempts` times
// goes to the dead-letter stream instead of running again. A lost Redis connection is retried
// with growing pauses, and the outcome of a finished document is recorded once Redis is back.
#include "queue/queued_job.h"
#include "queue/redis_url.h"

#include <chrono>
#include <functional>
#include <string>

namespace fe::queue {

struct WorkerSettings {
  RedisUrl url;
  std::string stream;
  std::string group;
  std::string consumer;  // this worker's name in the group: unique among the running workers
  std::string outputFolder;
  std::chrono::milliseconds claimIdle{std::chrono::minutes(5)};  // when a held job counts as abandoned
  int maxAttempts = 3;
  std::chrono::milliseconds block{std::chrono::seconds(1)};  // how long one read waits for a job
};

// Makes the job's files in the output folder, each through a temporary file and a rename, so
// that they appear whole. Returns Done with the file names, or Failed with the text a user should
// read (bad input: the job is finished). Throws for a failure worth trying again elsewhere (the job
// stays pending and another attempt follows).
using JobRunner = std::function<JobOutcome(const QueuedJob& job, const WorkerSettings& settings)>;

struct WorkerCounts {
  long long done = 0, failed = 0, dead = 0, retried = 0;
};

// Runs until stopRequested() turns true between two jobs. Throws only when the settings cannot
// work at all (a refused login, a missing output folder).
WorkerCounts runWorker(const WorkerSettings& settings, const JobRunner& runner);

// SIGTERM and SIGINT ask the worker to stop after the job in hand.
void stopOnSignals();
bool stopRequested();

// host-pid: what a worker calls itself unless told otherwise.
std::string defaultConsumerName();

}  // namespace fe::queue
