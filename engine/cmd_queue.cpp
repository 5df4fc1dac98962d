// formatengine queue status: how far the documents queued on a Redis stream have come.
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/queue_args.h"
#include "queue/job_queue.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine queue status --redis URL --stream NAME [--group G]\n"
    "  Shows the jobs waiting for a worker (pending), held by a worker (in flight), done, failed and\n"
    "  dead-lettered, and how many finished in the last minute. The group defaults to the stream's first.\n"
    "  example: formatengine queue status --redis redis://10.0.0.5:6379/0 --stream nomina\n";

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  auto options = fe::cli::queueOptionNames();
  options.insert("--group");
  if (int status = fe::cli::parseCommandArgs(args, options, kHelp, 1, 1, parsed); status >= 0) return status;
  if (parsed.positional[0] != "status") {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const auto url = fe::cli::redisUrlFrom(parsed);
  fe::queue::RedisClient client(url);
  fe::queue::JobQueue queue(client, fe::cli::streamFrom(parsed));
  const auto status = queue.status(parsed.option("--group"));
  std::printf("stream %s at %s\n", queue.stream().c_str(), url.displayText().c_str());
  std::printf("pending      %lld\n", status.pending);
  std::printf("in flight    %lld\n", status.inFlight);
  std::printf("done         %lld\n", status.done);
  std::printf("failed       %lld\n", status.failed);
  std::printf("dead-letter  %lld\n", status.dead);
  std::printf("last minute  %lld documents (%.1f/s)\n", status.lastMinute, status.lastMinute / 60.0);
  return 0;
}

const fe::cli::Registration reg{"queue", "status --redis URL --stream NAME [--group G]",
                                "counts of the jobs on a Redis stream: pending, in flight, done, failed, dead", &run};

}  // namespace
