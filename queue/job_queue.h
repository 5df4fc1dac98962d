#pragma once
// The job stream and the keys beside it, as the enqueue, worker and status commands see them:
//   NAME           the jobs (a stream read by a consumer group)
//   NAME:results   one entry per finished job: job id, name, status, error text, files, worker,
//                  attempts, and for a delivered document its delivery and delivery_report
//   NAME:dead      jobs that failed too often, with their fields and the last error text
//   NAME:counts    a hash of counters: enqueued, done, failed, dead
//   NAME:errors    a hash job id -> last error of a job that will be tried again
//   NAME:names     a hash document name -> id of the job of that name still on the stream
#include "queue/queued_job.h"
#include "queue/redis_client.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fe::queue {

struct QueueStatus {
  long long pending = 0;   // not yet handed to a worker
  long long inFlight = 0;  // handed to a worker, not yet finished
  long long enqueued = 0, done = 0, failed = 0, dead = 0;
  long long lastMinute = 0;  // jobs finished in the last 60 seconds
};

class JobQueue {
 public:
  JobQueue(RedisClient& client, std::string stream);

  // Adds the jobs in one round trip per hundred; returns their ids in order. Two jobs of one name
  // would write the same files: a name already held by a job still on the stream (or twice in one
  // hundred) refuses that hundred whole with an fe::Error naming it; callers check the whole run
  // first with pendingJobsNamed.
  std::vector<std::string> enqueue(std::vector<QueuedJob> jobs);

  // For each name, the id of the job of that name still on the stream, or "".
  std::vector<std::string> pendingJobsNamed(const std::vector<std::string>& names);

  // Creates the consumer group (reading from the stream's start) unless it exists; true when it
  // was created now. A second group on a stream would make every job twice (each group gets every
  // entry): a stream that has another group is refused with an fe::Error naming it.
  bool ensureGroup(const std::string& group);

  // Jobs other consumers have held longer than `idle` without finishing them, now ours
  // (XAUTOCLAIM), with their delivery counts: at most `batch`, the first ones found. The scan
  // goes on from where the last call stopped, so every pending job is looked at in turn however
  // many live workers hold jobs before it.
  std::vector<QueuedJob> claimIdle(const std::string& group, const std::string& consumer,
                                   std::chrono::milliseconds idle, size_t batch);

  // The next job nobody has had yet, waiting up to `block` for one (XREADGROUP).
  std::optional<QueuedJob> readNew(const std::string& group, const std::string& consumer,
                                   std::chrono::milliseconds block);

  // Records the outcome on the result stream (and a dead job on the dead-letter stream), then
  // acknowledges and removes the job, all at once. Returns false when the job was no longer
  // pending: another worker finished it first, and its outcome stands, or Redis lost it.
  bool finish(const std::string& group, const std::string& consumer, const QueuedJob& job, const JobOutcome& outcome);

  // Whether the stream ever held the job: false when Redis came back without it (restarted
  // without persistence), or the stream was deleted and made again since the job was queued.
  bool streamEverHeld(const std::string& jobId);

  // Keeps the error of an attempt that will be retried, for the dead-letter entry.
  void rememberError(const QueuedJob& job, const std::string& error);
  std::string rememberedError(const QueuedJob& job);

  // Counts for `queue status`; an empty group means the stream's first group.
  QueueStatus status(const std::string& group);

  const std::string& stream() const { return stream_; }
  std::string resultsKey() const { return stream_ + ":results"; }
  std::string deadKey() const { return stream_ + ":dead"; }
  std::string countsKey() const { return stream_ + ":counts"; }
  std::string errorsKey() const { return stream_ + ":errors"; }
  std::string namesKey() const { return stream_ + ":names"; }

 private:
  RedisClient& client_;
  std::string stream_;
  std::string claimCursor_ = "0-0";  // where the scan for abandoned jobs goes on
};

}  // namespace fe::queue
