// formatengine enqueue: puts layouts (or, with --pdf, CFDI XML files) on a Redis stream as jobs
// for `formatengine worker`, and prints each job's id.
#include "common/file_reading.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/queue_args.h"
#include "queue/document_name.h"
#include "queue/job_queue.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

const char* kHelp =
    "formatengine enqueue --redis URL --stream NAME [--pdf] [--template T] [--encoding utf-8|cp1252] FILE...\n"
    "  Adds one job per layout file to the stream: the file's text, the document name (the file's base\n"
    "  name) and the template when given. With --pdf the files are CFDI XML files to render into PDFs.\n"
    "  The template is the name of a file in the workers' template folders (--template-dir), not a path.\n"
    "  Two jobs of the same name would write the same files: files of the same base name, a name of a\n"
    "  job still on the stream, and names that cannot be file names are refused before anything is\n"
    "  queued (exit status 2).\n"
    "  Prints \"JOB-ID FILE\" per job. URL: redis://[user:password@]host:port[/db]; the password may\n"
    "  instead come from FORMATENGINE_REDIS_PASSWORD.\n"
    "  example: formatengine enqueue --redis redis://10.0.0.5:6379/0 --stream nomina layouts/*.txt\n";

// The document name of a file: its base name without the extension.
std::string documentNameOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// What would make the run's jobs collide or fail on every worker, each said on its own line;
// false when there is nothing to say.
bool refuseRun(const std::vector<std::string>& files, const std::string& templateName, fe::queue::JobQueue& queue) {
  bool refused = false;
  auto say = [&](const std::string& text) {
    std::fprintf(stderr, "formatengine enqueue: %s\n", text.c_str());
    refused = true;
  };
  if (!templateName.empty() && !fe::queue::documentNameProblem(templateName).empty())
    say("--template \"" + templateName +
        "\" debe ser el nombre de un archivo de las carpetas de plantillas de los procesos de trabajo, sin carpeta");
  std::map<std::string, std::string> fileByName;
  std::vector<std::string> names;
  for (const auto& file : files) {
    const std::string name = documentNameOf(file);
    if (std::string problem = fe::queue::documentNameProblem(name); !problem.empty()) {
      say("\"" + file + "\": el nombre de documento \"" + name + "\" no es válido: " + problem);
      continue;
    }
    auto [first, added] = fileByName.emplace(name, file);
    if (!added) say("\"" + first->second + "\" y \"" + file + "\" darían el mismo documento \"" + name + "\"");
    else names.push_back(name);
  }
  const auto held = queue.pendingJobsNamed(names);
  for (size_t i = 0; i < names.size(); ++i)
    if (!held[i].empty())
      say("\"" + fileByName[names[i]] + "\": el trabajo " + held[i] + " del mismo nombre \"" + names[i] +
          "\" sigue pendiente en el stream \"" + queue.stream() + "\"");
  if (refused) std::fprintf(stderr, "formatengine enqueue: no se encoló ningún trabajo\n");
  return refused;
}

int run(const std::vector<std::string>& args) {
  // --pdf is the one option without a value.
  std::vector<std::string> rest;
  std::copy_if(args.begin(), args.end(), std::back_inserter(rest), [](const auto& a) { return a != "--pdf"; });
  const bool pdf = rest.size() != args.size();
  fe::cli::ParsedArgs parsed;
  auto options = fe::cli::queueOptionNames();
  options.insert({"--template", "--encoding"});
  if (int status = fe::cli::parseCommandArgs(rest, options, kHelp, 1, SIZE_MAX, parsed); status >= 0) return status;
  const std::string stream = fe::cli::streamFrom(parsed);

  // Every file must be there before anything is queued; they are then read a thousand at a time,
  // so that a run of hundreds of thousands does not sit in memory at once.
  for (const auto& file : parsed.positional)
    if (::access(file.c_str(), R_OK) != 0) fe::readWholeFile(file);  // throws, naming the file
  fe::queue::RedisClient client(fe::cli::redisUrlFrom(parsed));
  fe::queue::JobQueue queue(client, stream);
  if (refuseRun(parsed.positional, parsed.option("--template"), queue)) return 2;
  constexpr size_t kChunk = 1000;
  for (size_t start = 0; start < parsed.positional.size(); start += kChunk) {
    const size_t end = std::min(parsed.positional.size(), start + kChunk);
    std::vector<fe::queue::QueuedJob> jobs;
    for (size_t i = start; i < end; ++i) {
      const std::string& file = parsed.positional[i];
      fe::queue::QueuedJob job;
      job.kind = pdf ? fe::queue::JobKind::Pdf : fe::queue::JobKind::Layout;
      job.source = file;
      job.name = documentNameOf(file);
      job.body = fe::readWholeFile(file);
      job.templatePath = parsed.option("--template");
      job.encoding = parsed.option("--encoding");
      jobs.push_back(std::move(job));
    }
    const auto ids = queue.enqueue(std::move(jobs));
    for (size_t i = 0; i < ids.size(); ++i)
      std::printf("%s %s\n", ids[i].c_str(), parsed.positional[start + i].c_str());
  }
  return 0;
}

const fe::cli::Registration reg{"enqueue", "--redis URL --stream NAME [--pdf] FILE...",
                                "put layouts (or CFDI XML files) on a Redis stream for workers", &run};

}  // namespace
