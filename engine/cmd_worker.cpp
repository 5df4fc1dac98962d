// formatengine worker: takes jobs from a Redis stream and makes each document exactly as
// `generate` (layout jobs) or `pdf` (XML jobs) would, into a folder all workers share.
#include "common/encoding.h"
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/document_options.h"
#include "engine/generate_job.h"
#include "engine/queue_args.h"
#include "engine/seal_options.h"
#include "engine/render_library.h"
#include "queue/scratch_folder.h"
#include "queue/worker_loop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using fe::queue::JobOutcome;
using fe::queue::OutcomeStatus;
using fe::queue::QueuedJob;

const std::string kHelp =
    std::string("formatengine worker --redis URL --stream NAME --group G --out DIR [--jobs N] [--claim-idle SECONDS]\n"
    "                    [--max-attempts N] [--consumer NAME] [--template T] [--encoding utf-8|cp1252]\n"
    "                    [--cer F --key F [--password-file F]]\n"
    "  Takes jobs from the stream as a member of consumer group G and writes each document into DIR\n"
    "  (a folder all workers share) as `generate` would: NAME.XML and NAME.PDF, appearing whole. The\n"
    "  outcome goes to the stream NAME:results. A job held longer than --claim-idle seconds (default\n"
    "  300) by a worker that stopped is taken over; one handed out more than --max-attempts times\n"
    "  (default 3) goes to NAME:dead. N worker processes (default 1). SIGTERM: finish the document in\n"
    "  hand, then stop. The options of `generate` apply to every document (with --cer and --key each\n"
    "  is sealed with that CSD); a job's own template and encoding come first.\n") +
    fe::cli::kSettingsSealHelp +
    "  example: formatengine worker --redis redis://10.0.0.5:6379/0 --stream nomina --group fe --out /srv/cfdi\n";

std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths)
    if (!path.empty()) names.push_back(fs::path(path).filename().string());
  return names;
}

// Error texts name files where the user will look for them: in the output folder, not in the
// scratch folder the worker made them in.
std::string inOutputFolder(std::string text, const std::string& scratch, const fe::cli::ParsedArgs& parsed) {
  const std::string folder = parsed.option("--out");
  for (size_t at = text.find(scratch); at != std::string::npos; at = text.find(scratch, at + folder.size()))
    text.replace(at, scratch.size(), folder);
  return text;
}

// A layout job is what `generate` does, straight into the output folder: the XML and PDF savers
// write through a temporary file and a rename beside their target.
JobOutcome makeDocument(const QueuedJob& queued, const std::string& outputFolder, const fe::cli::ParsedArgs& parsed) {
  fe::cli::GenerateJob job;
  fe::cli::applyDocumentOptions(parsed, job);
  if (!queued.templatePath.empty()) job.templatePath = queued.templatePath;
  if (!queued.encoding.empty()) job.encoding = queued.encoding;
  job.layoutPath = queued.source;
  job.layoutBytes = queued.body;
  job.outputDirectory = outputFolder;
  job.documentName = queued.name;
  auto outcome = fe::cli::runGenerateJob(job);
  if (!outcome.succeeded) return {OutcomeStatus::Failed, fe::cp1252ToUtf8(outcome.text), {}};
  return {OutcomeStatus::Done, "", fileNames({outcome.xmlPath, outcome.pdfPath})};
}

// An XML job needs its XML on disk, but the XML is the caller's, not an output: it is made and
// rendered in a scratch folder, and only the PDF is moved into the output folder.
JobOutcome renderXml(const QueuedJob& queued, const std::string& scratch, const fe::cli::ParsedArgs& parsed) {
  const std::string xml = (fs::path(scratch) / (queued.name + ".XML")).string();
  {
    std::ofstream out(xml, std::ios::binary);
    out << queued.body;
    if (!out.flush()) fe::raise(fe::kind::EFileError, "No se puede escribir el archivo \"" + xml + "\"");
  }
  std::string templateName = queued.templatePath.empty() ? parsed.option("--template") : queued.templatePath;
  // As `formatengine pdf`: the document's version picks the module, and without a template the
  // bundled one for its version and type.
  const std::string pdf = fe::engine::renderCfdiPdf(xml, xml, templateName);
  if (pdf.empty()) return {OutcomeStatus::Failed, "no se pudo generar el PDF de " + queued.source, {}};
  return {OutcomeStatus::Done, "", fileNames({pdf})};
}

// What the worker loop calls per job. The document's own errors (bad layout or XML, unusable
// template) finish the job as failed, with the text `generate` (or `pdf`) would print; anything
// else is thrown on, and the job is tried again.
JobOutcome runJob(const QueuedJob& queued, const fe::queue::WorkerSettings& settings,
                  const fe::cli::ParsedArgs& parsed) {
  if (queued.kind == fe::queue::JobKind::Layout) {
    JobOutcome outcome;
    try {
      outcome = makeDocument(queued, settings.outputFolder, parsed);
    } catch (const fe::Error& e) {
      if (e.kindName() == fe::kind::EOutOfMemory) throw;
      return {OutcomeStatus::Failed, e.kindName() + ": " + e.message(), {}};
    }
    // The generator reports a file it could not save like any other error; for a worker that is
    // the shared folder failing (full, unmounted), not the document: the job is tried again.
    if (outcome.status == OutcomeStatus::Failed && outcome.error.rfind(std::string(fe::kind::EFileError) + " ", 0) == 0)
      throw std::runtime_error(outcome.error);
    return outcome;
  }
  fe::queue::ScratchFolder scratch(settings.outputFolder, queued.id, settings.consumer);
  JobOutcome outcome;
  try {
    outcome = renderXml(queued, scratch.path(), parsed);
  } catch (const fe::Error& e) {
    if (e.kindName() == fe::kind::EOutOfMemory) throw;
    return {OutcomeStatus::Failed, inOutputFolder(e.kindName() + ": " + e.message(), scratch.path(), parsed), {}};
  }
  if (outcome.status == OutcomeStatus::Done) scratch.publish(outcome.files);
  return outcome;
}

int runOne(const fe::queue::WorkerSettings& settings, const fe::cli::ParsedArgs& parsed) {
  auto counts = fe::queue::runWorker(settings, [&](const QueuedJob& job, const fe::queue::WorkerSettings& current) {
    return runJob(job, current, parsed);
  });
  std::fprintf(stderr, "formatengine worker %s: stopped after %lld done, %lld failed, %lld dead-lettered\n",
               settings.consumer.c_str(), counts.done, counts.failed, counts.dead);
  return 0;
}

// N processes, each its own consumer: one document crashing takes only its process down, and its
// job is taken over by another worker after the idle time.
int runMany(fe::queue::WorkerSettings settings, const fe::cli::ParsedArgs& parsed, long processes) {
  const std::string base = settings.consumer;
  std::vector<pid_t> children;
  std::fflush(nullptr);
  for (long k = 0; k < processes; ++k) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
      settings.consumer = (base.empty() ? fe::queue::defaultConsumerName() : base + "-" + std::to_string(k + 1));
      int status = 1;
      try {
        status = runOne(settings, parsed);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "formatengine worker %s: %s\n", settings.consumer.c_str(), e.what());
      }
      std::fflush(nullptr);
      _exit(status);
    }
    children.push_back(pid);
  }
  int result = 0;
  bool forwarded = false;
  for (size_t open = children.size(); open > 0;) {
    if (fe::queue::stopRequested() && !forwarded) {
      for (pid_t pid : children) ::kill(pid, SIGTERM);
      forwarded = true;
    }
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      --open;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
    } else if (pid < 0 && errno != EINTR) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return result;
}

long positiveOption(const fe::cli::ParsedArgs& parsed, const char* name, long fallback) {
  const std::string text = parsed.option(name, std::to_string(fallback));
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || value < 1)
    fe::raise(fe::kind::Exception, std::string(name) + " espera un entero positivo: " + text);
  return value;
}

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  auto options = fe::cli::queueOptionNames();
  options.insert(fe::cli::documentOptionNames().begin(), fe::cli::documentOptionNames().end());
  options.insert({"--group", "--out", "--jobs", "--claim-idle", "--max-attempts", "--consumer"});
  if (int status = fe::cli::parseCommandArgs(args, options, kHelp.c_str(), 0, 0, parsed); status >= 0) return status;
  fe::queue::WorkerSettings settings;
  settings.url = fe::cli::redisUrlFrom(parsed);
  settings.stream = fe::cli::streamFrom(parsed);
  settings.group = parsed.option("--group");
  settings.outputFolder = parsed.option("--out");
  if (settings.group.empty() || settings.outputFolder.empty()) {
    std::fputs(kHelp.c_str(), stderr);
    return 2;
  }
  settings.claimIdle = std::chrono::seconds(positiveOption(parsed, "--claim-idle", 300));
  settings.maxAttempts = static_cast<int>(positiveOption(parsed, "--max-attempts", 3));
  settings.consumer = parsed.option("--consumer");
  const long processes = positiveOption(parsed, "--jobs", 1);
  fe::queue::stopOnSignals();
  if (processes > 1) return runMany(settings, parsed, processes);
  if (settings.consumer.empty()) settings.consumer = fe::queue::defaultConsumerName();
  return runOne(settings, parsed);
}

const fe::cli::Registration reg{"worker", "--redis URL --stream NAME --group G --out DIR [--jobs N]",
                                "make the documents queued on a Redis stream, as generate does", &run};

}  // namespace
