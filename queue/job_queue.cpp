#include "queue/job_queue.h"

#include "common/error.h"
#include "queue/error_text.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace fe::queue {
namespace {

// Runs inside Redis, so that "recorded, acknowledged, removed" happens as one step and a job
// finished by two workers (one of them too slow and taken over) is recorded only once.
//   KEYS: jobs, results, counts, dead, errors, names
//   ARGV: group, job id, counter, name, n, n result fields, then the dead-letter fields (if any)
const char* kFinishScript = R"lua(
if #redis.call('XPENDING', KEYS[1], ARGV[1], ARGV[2], ARGV[2], 1) == 0 then return 0 end
local n = tonumber(ARGV[5])
redis.call('XADD', KEYS[2], '*', unpack(ARGV, 6, 5 + n))
if #ARGV > 5 + n then redis.call('XADD', KEYS[4], '*', unpack(ARGV, 6 + n)) end
redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
redis.call('HINCRBY', KEYS[3], ARGV[3], 1)
redis.call('HDEL', KEYS[5], ARGV[2])
if redis.call('HGET', KEYS[6], ARGV[4]) == ARGV[2] then redis.call('HDEL', KEYS[6], ARGV[4]) end
redis.call('XDEL', KEYS[1], ARGV[2])
return 1
)lua";

// Adds jobs unless one of their names is held by a job still on the stream (a name whose job is
// gone, deleted by hand, is free again) or comes twice; all of them or none.
//   KEYS: jobs, counts, names
//   ARGV: number of jobs, then per job: name, number of fields, the fields
//   returns {1, id...} or {0, name, id of the job holding it ("" for a repeat)}
const char* kEnqueueScript = R"lua(
local jobs, seen, at = {}, {}, 2
for j = 1, tonumber(ARGV[1]) do
  local name, n = ARGV[at], tonumber(ARGV[at + 1])
  if seen[name] then return {0, name, ''} end
  seen[name] = true
  local held = redis.call('HGET', KEYS[3], name)
  if held and #redis.call('XRANGE', KEYS[1], held, held) > 0 then return {0, name, held} end
  jobs[j] = {name, at + 2, at + 1 + n}
  at = at + 2 + n
end
local ids = {1}
for j, job in ipairs(jobs) do
  local id = redis.call('XADD', KEYS[1], '*', unpack(ARGV, job[2], job[3]))
  redis.call('HSET', KEYS[3], job[1], id)
  ids[j + 1] = id
end
redis.call('HINCRBY', KEYS[2], 'enqueued', #jobs)
return ids
)lua";

// Joins the group, or makes it when the stream has none: 1 made, 0 joined, or the name of the
// stream's other group.
const char* kGroupScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then
  local groups = redis.call('XINFO', 'GROUPS', KEYS[1])
  for _, info in ipairs(groups) do
    if info[2] == ARGV[1] then return 0 end
  end
  if #groups > 0 then return groups[1][2] end
end
redis.call('XGROUP', 'CREATE', KEYS[1], ARGV[1], '0', 'MKSTREAM')
return 1
)lua";

// How many calls one look for abandoned jobs may take; each looks at up to ten pending entries
// per job asked for.
constexpr int kClaimCallsPerLook = 50;

// Stream ids "MS-SEQ" in their order.
std::pair<unsigned long long, unsigned long long> idParts(const std::string& id) {
  const size_t dash = id.find('-');
  return {std::strtoull(id.c_str(), nullptr, 10),
          dash == std::string::npos ? 0 : std::strtoull(id.c_str() + dash + 1, nullptr, 10)};
}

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
    RedisCommand eval{"EVAL", kEnqueueScript, "3", stream_, countsKey(), namesKey(), std::to_string(end - start)};
    for (size_t i = start; i < end; ++i) {
      auto fields = jobFields(jobs[i]);
      eval.push_back(jobs[i].name);
      eval.push_back(std::to_string(fields.size()));
      for (auto& field : fields) eval.push_back(std::move(field));
    }
    RedisValue reply = client_.run(eval);
    if (reply.elements.empty() || reply.elements[0].integer != 1) {
      const std::string name = reply.elements.size() > 1 ? reply.elements[1].text : "";
      const std::string held = reply.elements.size() > 2 ? reply.elements[2].text : "";
      fe::raise(fe::kind::Exception, held.empty()
                                         ? "dos trabajos se llaman \"" + name + "\": escribirían los mismos archivos"
                                         : "el trabajo " + held + " del mismo nombre \"" + name +
                                               "\" sigue pendiente en el stream \"" + stream_ + "\"");
    }
    for (size_t i = 1; i < reply.elements.size(); ++i) ids.push_back(reply.elements[i].text);
  }
  return ids;
}

std::vector<std::string> JobQueue::pendingJobsNamed(const std::vector<std::string>& names) {
  std::vector<std::string> held;
  for (size_t start = 0; start < names.size(); start += kEnqueueChunk * 10) {
    const size_t end = std::min(names.size(), start + kEnqueueChunk * 10);
    RedisCommand get{"HMGET", namesKey()};
    get.insert(get.end(), names.begin() + static_cast<long>(start), names.begin() + static_cast<long>(end));
    for (const RedisValue& id : client_.run(get).elements) held.push_back(id.isNil() ? "" : id.text);
  }
  // A name whose job is no longer on the stream (deleted by hand) is free.
  std::vector<RedisCommand> lookups;
  std::vector<size_t> asked;
  for (size_t i = 0; i < held.size(); ++i)
    if (!held[i].empty()) {
      lookups.push_back({"XRANGE", stream_, held[i], held[i]});
      asked.push_back(i);
    }
  if (lookups.empty()) return held;
  auto replies = client_.pipeline(lookups);
  for (size_t k = 0; k < asked.size(); ++k)
    if (replies[k].elements.empty()) held[asked[k]].clear();
  return held;
}

bool JobQueue::ensureGroup(const std::string& group) {
  RedisValue reply = client_.run({"EVAL", kGroupScript, "1", stream_, group});
  if (reply.type != RedisValue::Type::Integer)
    fe::raise(fe::kind::Exception, "el stream \"" + stream_ + "\" ya tiene el grupo \"" + reply.text +
                                       "\": un segundo grupo haría cada trabajo dos veces; use --group " + reply.text);
  return reply.integer == 1;
}

std::vector<QueuedJob> JobQueue::claimIdle(const std::string& group, const std::string& consumer,
                                           std::chrono::milliseconds idle, size_t batch) {
  // Redis looks at no more than ten pending entries per job asked for in one call, and answers
  // where to go on: the cursor is kept, so that entries held by live workers at the front of the
  // list never hide an abandoned one behind them.
  std::vector<QueuedJob> jobs;
  for (int call = 0; call < kClaimCallsPerLook && jobs.empty(); ++call) {
    RedisValue reply = client_.run({"XAUTOCLAIM", stream_, group, consumer, std::to_string(idle.count()), claimCursor_,
                                    "COUNT", std::to_string(batch)});
    if (reply.elements.size() < 2) break;
    claimCursor_ = reply.elements[0].text;
    for (const RedisValue& entry : reply.elements[1].elements)
      if (auto job = jobFromEntry(entry)) jobs.push_back(std::move(*job));
    if (claimCursor_ == "0-0") break;  // the whole list was looked at
  }
  if (jobs.empty()) return jobs;
  std::vector<RedisCommand> lookups;
  for (const auto& job : jobs) lookups.push_back({"XPENDING", stream_, group, job.id, job.id, "1"});
  auto pending = client_.pipeline(lookups);
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!pending[i].elements.empty() && pending[i].elements[0].elements.size() >= 4)
      jobs[i].deliveries = pending[i].elements[0].elements[3].integer;
  return jobs;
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
  const std::string error = cutErrorText(outcome.error, job.id);
  std::string files;
  for (const auto& file : outcome.files) files += (files.empty() ? "" : "\n") + file;
  std::vector<std::string> result{"job",      job.id,
                                  "name",     cutErrorText(job.name, job.id),
                                  "status",   statusName(outcome.status),
                                  "error",    error,
                                  "files",    files,
                                  "worker",   consumer,
                                  "attempts", std::to_string(job.deliveries)};
  if (outcome.delivery.valid()) {
    const DeliveryNote& note = outcome.delivery.get();
    result.insert(result.end(), {"delivery", note.delivered ? "delivered" : "failed", "delivery_report",
                                 cutErrorText(note.text, job.id)});
  }
  RedisCommand eval{"EVAL",       kFinishScript,
                    "6",          stream_,
                    resultsKey(), countsKey(),
                    deadKey(),    errorsKey(),
                    namesKey(),   group,
                    job.id,       statusName(outcome.status),
                    job.name,     std::to_string(result.size())};
  eval.insert(eval.end(), result.begin(), result.end());
  if (outcome.status == OutcomeStatus::Dead) {
    eval.insert(eval.end(), {"job", job.id, "error", error, "attempts", std::to_string(job.deliveries)});
    for (auto& field : jobFields(job)) eval.push_back(std::move(field));
  }
  return client_.run(eval).integer == 1;
}

bool JobQueue::streamEverHeld(const std::string& jobId) {
  if (client_.run({"EXISTS", stream_}).integer == 0) return false;
  const RedisValue info = client_.run({"XINFO", "STREAM", stream_});
  const RedisValue* last = findField(info, "last-generated-id");
  return last && idParts(jobId) <= idParts(last->text);
}

void JobQueue::rememberError(const QueuedJob& job, const std::string& error) {
  client_.run({"HSET", errorsKey(), job.id, cutErrorText(error, job.id)});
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
