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
    "  Agrega al stream un trabajo por archivo de layout: el texto del archivo, el nombre del documento\n"
    "  (el nombre base del archivo) y la plantilla si se da. Con --pdf los archivos son XML de CFDI que\n"
    "  se convierten en PDF. La plantilla es el nombre de un archivo de las carpetas de plantillas de\n"
    "  los procesos de trabajo (--template-dir), no una ruta.\n"
    "  Dos trabajos del mismo nombre escribirían los mismos archivos: los archivos del mismo nombre base,\n"
    "  un nombre de un trabajo que sigue en el stream y los nombres que no pueden ser nombres de archivo\n"
    "  se rechazan antes de encolar nada (estado de salida 2).\n"
    "  Imprime \"JOB-ID FILE\" por trabajo. URL: redis://[user:password@]host:port[/db]; la contraseña\n"
    "  puede venir en cambio de FORMATENGINE_REDIS_PASSWORD.\n"
    "  ejemplo: formatengine enqueue --redis redis://10.0.0.5:6379/0 --stream nomina layouts/*.txt\n";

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
                                "pone layouts (o XML de CFDI) en un stream de Redis para los procesos de trabajo",
                                &run};

}  // namespace
