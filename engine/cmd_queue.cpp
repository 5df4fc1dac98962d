// formatengine queue status: how far the documents queued on a Redis stream have come.
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/queue_args.h"
#include "queue/job_queue.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine queue status --redis URL --stream NAME [--group G]\n"
    "  Muestra los trabajos que esperan un proceso de trabajo (pendientes), los que tiene un proceso\n"
    "  (en curso), hechos, fallidos y descartados, y cuántos terminaron en el último minuto. El grupo\n"
    "  por omisión es el primero del stream.\n"
    "  ejemplo: formatengine queue status --redis redis://10.0.0.5:6379/0 --stream nomina\n";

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
  std::printf("stream %s en %s\n", queue.stream().c_str(), url.displayText().c_str());
  std::printf("pendientes     %lld\n", status.pending);
  std::printf("en curso       %lld\n", status.inFlight);
  std::printf("hechos         %lld\n", status.done);
  std::printf("fallidos       %lld\n", status.failed);
  std::printf("descartados    %lld\n", status.dead);
  std::printf("último minuto  %lld documentos (%.1f/s)\n", status.lastMinute, status.lastMinute / 60.0);
  return 0;
}

const fe::cli::Registration reg{
    "queue", "status --redis URL --stream NAME [--group G]",
    "cuenta los trabajos de un stream de Redis: pendientes, en curso, hechos, fallidos, descartados", &run};

}  // namespace
