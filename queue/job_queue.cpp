#include "queue/job_queue.h"

#include "common/error.h"

#include <algorithm>
#include <utility>

namespace fe::queue {
namespace {

// Runs inside Redis, so that "recorded, acknowledged, removed" happens as one step and a job
// finished by two workers (one of them too slow and taken over) is recorded only once.
//   KEYS: jobs, results, counts, dead, errors
//   ARGV: group, job id, counter, n, n result fields, then the dead-letter fields (if any)
const char* kFinishScript = R"lua(
if #redis.call('XPENDING', KEYS[1], ARGV[1], ARGV[2], ARGV[2], 1) == 0 then return 0 end
local n = tonumber(ARGV[4])
redis.call('XADD', KEYS[2], '*', unpack(ARGV, 5, 4 + n))
if #ARGV > 4 + n then redis.call('XADD', KEYS[4], '*', unpack(ARGV, 5 + n)) end
redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
redis.call('HINCRBY', KEYS[3], ARGV[3], 1)
redis.call('HDEL', KEYS[5], ARGV[2])
redis.call('XDEL', KEYS[1], ARGV[2])
return 1
)lua";

constexpr size_t kEnqueueChunk = 100;

long long integerField(const RedisValue& flat, const char* name) {
  const RedisValue* value = findField(flat, name);
  if (!value) return 0;
  return value->type == RedisValue::Type::Integer ? value->integer : std::atoll(value->text.c_str());
}

}  // namespace

JobQueue::JobQueue(RedisClient& client, std::string stream) : client_(client), stream_(std::move(stream)) {
  if (stream_.empty()) fe::raise(fe::kind::Exception, "falta el nombre del stream (--stream)");
}

std::vector<std::string> JobQueue::enqueue(std::vector<QueuedJob> jobs) {
  std::vector<std::string> ids;
  for (size_t start = 0; start < jobs.size(); start += kEnqueueChunk) {
    const size_t end = std::min(jobs.size(), start + kEnqueueChunk);
    std::vector<RedisCommand> commands;
    for (size_t i = start; i < end; ++i) {
      RedisCommand add{"XADD", stream_, "*"};
      for (auto& field : jobFields(jobs[i])) add.push_back(std::move(field));
      commands.push_back(std::move(add));
    }
    commands.push_back({"HINCRBY", countsKey(), "enqueued", std::to_string(end - start)});
    auto replies = client_.pipeline(commands);
    for (size_t i = 0; i + 1 < replies.size(); ++i) ids.push_back(replies[i].text);
  }
  return ids;
}

void JobQueue::ensureGroup(const std::string& group) {
  try {
    client_.run({"XGROUP", "CREATE", stream_, group, "0", "MKSTREAM"});
  } catch (const fe::Error& e) {
    if (e.message().find("BUSYGROUP") == std::string::npos) throw;  // the group exists: fine
  }
}

std::optional<QueuedJob> JobQueue::claimIdle(const std::string& group, const std::string& consumer,
                                             std::chrono::milliseconds idle) {
  // The pending list holds one entry per busy worker, so a scan from the start is short.
  RedisValue reply =
      client_.run({"XAUTOCLAIM", stream_, group, consumer, std::to_string(idle.count()), "0-0", "COUNT", "1"});
  if (reply.elements.size() < 2) return std::nullopt;
  for (const RedisValue& entry : reply.elements[1].elements) {
    auto job = jobFromEntry(entry);
    if (!job) continue;
    RedisValue pending = client_.run({"XPENDING", stream_, group, job->id, job->id, "1"});
    if (!pending.elements.empty() && pending.elements[0].elements.size() >= 4)
      job->deliveries = pending.elements[0].elements[3].integer;
    return job;
  }
  return std::nullopt;
}

std::optional<QueuedJob> JobQueue::readNew(const std::string& group, const std::string& consumer,
                                           std::chrono::milliseconds block) {
  RedisValue reply = client_.run({"XREADGROUP", "GROUP", group, consumer, "COUNT", "1", "BLOCK",
                                  std::to_string(block.count()), "STREAMS", stream_, ">"});
  if (reply.elements.empty() || reply.elements[0].elements.size() < 2) return std::nullopt;
  for (const RedisValue& entry : reply.elements[0].elements[1].elements)
    if (auto job = jobFromEntry(entry)) return job;
  return std::nullopt;
}

bool JobQueue::finish(const std::string& group, const std::string& consumer, const QueuedJob& job,
                      const JobOutcome& outcome) {
  std::string files;
  for (const auto& file : outcome.files) files += (files.empty() ? "" : "\n") + file;
  const std::vector<std::string> result{
      "job",   job.id, "name",   job.name, "status",   statusName(outcome.status),    "error", outcome.error,
      "files", files,  "worker", consumer, "attempts", std::to_string(job.deliveries)};
  RedisCommand eval{"EVAL",
                    kFinishScript,
                    "5",
                    stream_,
                    resultsKey(),
                    countsKey(),
                    deadKey(),
                    errorsKey(),
                    group,
                    job.id,
                    statusName(outcome.status),
                    std::to_string(result.size())};
  eval.insert(eval.end(), result.begin(), result.end());
  if (outcome.status == OutcomeStatus::Dead) {
    eval.insert(eval.end(), {"job", job.id, "error", outcome.error, "attempts", std::to_string(job.deliveries)});
    for (auto& field : jobFields(job)) eval.push_back(std::move(field));
  }
  return client_.run(eval).integer == 1;
}

void JobQueue::rememberError(const QueuedJob& job, const std::string& error) {
  client_.run({"HSET", errorsKey(), job.id, error});
}

std::string JobQueue::rememberedError(const QueuedJob& job) { return client_.run({"HGET", errorsKey(), job.id}).text; }

QueueStatus JobQueue::status(const std::string& group) {
  auto replies = client_.pipeline({{"HGETALL", countsKey()}, {"TIME"}, {"XLEN", stream_}, {"EXISTS", stream_}});
  QueueStatus status;
  const RedisValue& counts = replies[0];
  status.enqueued = integerField(counts, "enqueued");
  status.done = integerField(counts, "done");
  status.failed = integerField(counts, "failed");
  status.dead = integerField(counts, "dead");
  const long long nowMs =
      std::atoll(replies[1].elements[0].text.c_str()) * 1000 + std::atoll(replies[1].elements[1].text.c_str()) / 1000;
  // Stream ids start with the time they were added in milliseconds: the last minute's results
  // are the range from a minute ago.
  status.lastMinute =
      static_cast<long long>(client_.run({"XRANGE", resultsKey(), std::to_string(nowMs - 60000), "+"}).elements.size());

  RedisValue groups;
  if (replies[3].integer > 0) groups = client_.run({"XINFO", "GROUPS", stream_});
  const RedisValue* chosen = nullptr;
  for (const RedisValue& info : groups.elements)
    if (!chosen && (group.empty() || findField(info, "name")->text == group)) chosen = &info;
  if (!chosen) {
    // No worker has joined yet: every job still in the stream waits.
    status.pending = replies[2].integer;
    return status;
  }
  status.inFlight = integerField(*chosen, "pending");
  const RedisValue* lag = findField(*chosen, "lag");
  if (lag && lag->type == RedisValue::Type::Integer) status.pending = lag->integer;
  else  // after deletions Redis may not know the lag: the counters tell it, up to jobs run twice
    status.pending = std::max(0LL, status.enqueued - status.done - status.failed - status.dead - status.inFlight);
  return status;
}

}  // namespace fe::queue
