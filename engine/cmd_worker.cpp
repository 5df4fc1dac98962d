// formatengine worker: takes jobs from a Redis stream and makes each document exactly as
// `generate` (layout jobs) or `pdf` (XML jobs) would, into a folder all workers share.
#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/error.h"
#include "common/exe_dir.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/delivery_options.h"
#include "engine/delivery_step.h"
#include "engine/document_options.h"
#include "engine/generate_job.h"
#include "engine/queue_args.h"
#include "engine/seal_options.h"
#include "engine/stamping_options.h"
#include "engine/render_library.h"
#include "queue/scratch_folder.h"
#include "queue/template_folders.h"
#include "queue/worker_loop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using fe::queue::JobOutcome;
using fe::queue::OutcomeStatus;
using fe::queue::QueuedJob;

const std::string kHelp =
    std::string(
        "formatengine worker --redis URL --stream NAME --group G --out DIR [--jobs N] [--claim-idle SECONDS]\n"
        "                    [--max-attempts N] [--consumer NAME] [--template-dir DIR[:DIR...]] [--template T]\n"
        "                    [--encoding utf-8|cp1252]\n"
        "                    [--cer F --key F [--password-file F]] [--rules refuse|warn]\n"
        "                    [--stamp [--service ecodex|sifei]] [--send] [--to ADDRESS...] [--upload URL]\n"
        "                    [--settings FILE]\n"
        "  Toma trabajos del stream como miembro del grupo de consumidores G y escribe cada documento en DIR\n"
        "  (una carpeta que comparten todos los procesos de trabajo) como lo haría `generate`: NAME.XML y\n"
        "  NAME.PDF, que aparecen completos. El resultado va al stream NAME:results. Un trabajo retenido más\n"
        "  de --claim-idle segundos (por omisión 300) por un proceso que se detuvo se retoma; uno entregado\n"
        "  más de --max-attempts veces (por omisión 3) va a NAME:dead. N procesos de trabajo (por omisión 1).\n"
        "  SIGTERM: termina el documento en curso y se detiene. Las opciones de `generate` valen para cada\n"
        "  documento (con --cer y --key cada uno se sella con ese CSD); la plantilla y la codificación del\n"
        "  propio trabajo van primero. Un trabajo nombra su plantilla solo por un nombre de archivo de las\n"
        "  carpetas de --template-dir o de la carpeta de plantillas incluidas; un trabajo que da una ruta, o\n"
        "  un nombre que no está en ninguna de ellas, falla sin que se lea nada.\n") +
    fe::cli::kSettingsSealHelp + fe::cli::kStampSwitchHelp + fe::cli::kDeliveryOptionsHelp +
    "  Con --stamp cada proceso de trabajo mantiene una conexión con el servicio; un documento que\n"
    "  espera su timbre espera en DIR/pendientes/.\n"
    "  Con entrega, cada proceso de trabajo entrega los documentos de los trabajos de layout en un hilo\n"
    "  propio (una sesión SMTP cada uno) mientras hace los siguientes; el resultado de un trabajo se\n"
    "  registra cuando termina su entrega, con los campos delivery (delivered o failed) y delivery_report.\n" +
    "  ejemplo: formatengine worker --redis redis://10.0.0.5:6379/0 --stream nomina --group fe --out /srv/cfdi\n";

// What every job of this worker shares: the command's options and where jobs' templates may come from.
struct WorkerOptions {
  const fe::cli::ParsedArgs& parsed;
  std::vector<std::string> templateFolders;  // --template-dir's, then the bundled ones
  bool stamp = false;                           // --stamp
  fe::engine::StampSession* session = nullptr;  // this process's, with --stamp
  std::string outputFolder;                     // the shared folder
  std::optional<fe::cli::DeliveryPlan> delivery;  // --send, --to, --upload
};

// Hands the published files of a layout job to the worker's delivery thread; the job's outcome
// carries the delivery's note, which the worker loop records once it is known.
void deliverPublished(JobOutcome& outcome, const std::string& folder, fe::engine::DeliveryQueue& deliveries) {
  auto note = std::make_shared<std::promise<fe::queue::DeliveryNote>>();
  outcome.delivery = note->get_future().share();
  const fs::path published(folder);
  deliveries.submit(fe::engine::savedDocument((published / outcome.files[0]).string(),
                                              (published / outcome.files[1]).string()),
                    [note](const fe::engine::DeliveryReport& report) { note->set_value({report.delivered, report.text}); });
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// Error texts name files where the user will look for them: in the output folder, not in the
// scratch folder the worker made them in.
std::string inOutputFolder(std::string text, const std::string& scratch, const std::string& folder) {
  for (size_t at = text.find(scratch); at != std::string::npos; at = text.find(scratch, at + folder.size()))
    text.replace(at, scratch.size(), folder);
  return text;
}

// The template a job asks for, as a file in the worker's template folders; empty when the job
// names none (the worker's --template, or the bundled one, then applies).
std::string jobTemplate(const QueuedJob& queued, const WorkerOptions& options) {
  if (queued.templatePath.empty()) return options.parsed.option("--template");
  auto found = fe::queue::findJobTemplate(queued.templatePath, options.templateFolders);
  if (found.path.empty()) fe::raise(fe::kind::ETemplateError, found.problem);
  return found.path;
}

// A job handed out again after its worker stopped may have left its document waiting for a stamp
// that the service may already have made. That document is finished, the service asked first for
// its TransaccionID's outcome, instead of being made anew: a new one would be another document,
// and the first might be stamped as well.
std::optional<JobOutcome> finishLeftDocument(const QueuedJob& queued, const fe::cli::GenerateJob& job,
                                             const WorkerOptions& options) {
  if (!options.session || queued.deliveries < 2) return std::nullopt;
  const std::string xml = fe::cli::outputXmlPath(job);
  const std::string pending = fe::engine::pendingPathFor(xml, job.pipeline.pendingFolder);
  std::error_code error;
  if (!fs::exists(pending, error)) return std::nullopt;
  options.session->finishPending(pending, xml);
  const std::string pdf = fe::engine::renderCfdiPdf(xml, xml, job.templatePath);
  return JobOutcome{OutcomeStatus::Done, "", {fileName(xml), fileName(pdf)}};
}

// A layout job is what `generate` does, made in the scratch folder. Returns the files made (XML,
// PDF) or the failure as `generate` would print it.
JobOutcome makeDocument(const QueuedJob& queued, const std::string& scratch, const WorkerOptions& options) {
  fe::cli::GenerateJob job;
  fe::cli::applyDocumentOptions(options.parsed, job);
  job.templatePath = jobTemplate(queued, options);
  if (!queued.encoding.empty()) job.encoding = queued.encoding;
  job.layoutPath = queued.source;
  job.layoutBytes = queued.body;
  job.outputDirectory = scratch;
  job.documentName = queued.name;
  job.pipeline.stamp = options.session;
  // A document waiting for its stamp waits beside the shared folder's documents, not in the
  // scratch folder that goes with the job.
  if (options.session)
    job.pipeline.pendingFolder = (fs::path(options.outputFolder) / fe::engine::kPendingFolderName).string();
  if (auto finished = finishLeftDocument(queued, job, options)) return *finished;
  auto outcome = fe::cli::runGenerateJob(job);
  if (!outcome.succeeded) return {OutcomeStatus::Failed, fe::cp1252ToUtf8(outcome.text), {}};
  return {OutcomeStatus::Done, "", {fileName(outcome.xmlPath), fileName(outcome.pdfPath)}};
}

// An XML job needs its XML on disk, but the XML is the caller's, not an output: only the PDF is
// published.
JobOutcome renderXml(const QueuedJob& queued, const std::string& scratch, const WorkerOptions& options) {
  const std::string xml = (fs::path(scratch) / (queued.name + ".XML")).string();
  try {
    fe::writeFileAtomically(xml, queued.body, "el archivo");
  } catch (const fe::Error& e) {
    throw fe::queue::SharedFolderError(e.message());
  }
  // As `formatengine pdf`: the document's version picks the module, and without a template the
  // bundled one for its version and type.
  const std::string pdf = fe::engine::renderCfdiPdf(xml, xml, jobTemplate(queued, options));
  if (pdf.empty()) return {OutcomeStatus::Failed, "no se pudo generar el PDF de " + queued.source, {}};
  return {OutcomeStatus::Done, "", {fileName(pdf)}};
}

// What the worker loop calls per job. Both kinds of job make their files in a scratch folder and
// publish them together, PDF first, so that the shared folder never shows an XML whose PDF failed,
// and a failed job leaves nothing there. Whose fault a failure is decides the job's fate, not the
// error's class name: while the shared folder still takes files, a failure is the document's (bad
// layout or XML, unusable template or font) and finishes the job as failed, with the text
// `generate` (or `pdf`) would print; when the folder refuses files, the job is thrown back, to be
// tried again.
JobOutcome runJob(const QueuedJob& queued, const fe::queue::WorkerSettings& settings, const WorkerOptions& options,
                  fe::engine::DeliveryQueue* deliveries) {
  fe::queue::ScratchFolder scratch(settings.outputFolder, queued.id, settings.consumer);
  JobOutcome outcome;
  try {
    outcome = queued.kind == fe::queue::JobKind::Layout ? makeDocument(queued, scratch.path(), options)
                                                        : renderXml(queued, scratch.path(), options);
  } catch (const fe::Error& e) {
    if (e.kindName() == fe::kind::EOutOfMemory) throw;
    outcome = {OutcomeStatus::Failed, e.kindName() + ": " + e.message(), {}};
  }
  if (outcome.status == OutcomeStatus::Failed) {
    outcome.error = inOutputFolder(outcome.error, scratch.path(), settings.outputFolder);
    if (!scratch.takesFiles()) throw fe::queue::SharedFolderError(outcome.error);
    return outcome;
  }
  // The XML last: whoever sees a document's XML finds its PDF beside it.
  scratch.publish({outcome.files.rbegin(), outcome.files.rend()});
  // Delivery takes the files where they are final; an XML job's XML is the caller's, not ours.
  if (deliveries && queued.kind == fe::queue::JobKind::Layout)
    deliverPublished(outcome, settings.outputFolder, *deliveries);
  return outcome;
}

int runOne(const fe::queue::WorkerSettings& settings, const WorkerOptions& shared) {
  // One stamping session per process: one connection for every document it makes.
  const auto session = fe::cli::stampSession(shared.parsed, shared.stamp);
  WorkerOptions options = shared;
  options.session = session.get();
  // One delivery thread, and so one SMTP session, per worker process.
  std::optional<fe::engine::DeliveryQueue> deliveries;
  if (options.delivery) deliveries.emplace(options.delivery->settings, options.delivery->request);
  auto counts = fe::queue::runWorker(settings, [&](const QueuedJob& job, const fe::queue::WorkerSettings& current) {
    return runJob(job, current, options, deliveries ? &*deliveries : nullptr);
  });
  std::fprintf(stderr, "formatengine worker %s: detenido tras %lld hechos, %lld fallidos, %lld abandonados\n",
               settings.consumer.c_str(), counts.done, counts.failed, counts.dead);
  return 0;
}

// N processes, each its own consumer: one document crashing takes only its process down, and its
// job is taken over by another worker after the idle time.
int runMany(fe::queue::WorkerSettings settings, const WorkerOptions& options, long processes) {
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
        status = runOne(settings, options);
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

int run(const std::vector<std::string>& original) {
  std::vector<std::string> args = original;
  const bool stamp = fe::cli::takeSwitch(args, "--stamp");
  const fe::cli::DeliverySwitches switches = fe::cli::takeDeliverySwitches(args);
  fe::cli::ParsedArgs parsed;
  auto options = fe::cli::withDeliveryOptions(fe::cli::withStampingOptions(fe::cli::queueOptionNames()));
  options.insert(fe::cli::documentOptionNames().begin(), fe::cli::documentOptionNames().end());
  options.insert({"--group", "--out", "--jobs", "--claim-idle", "--max-attempts", "--consumer", "--template-dir"});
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
  WorkerOptions workerOptions{parsed, fe::queue::splitFolderList(parsed.option("--template-dir")), stamp, nullptr,
                              settings.outputFolder, fe::cli::deliveryPlan(parsed, switches, switches.send)};
  fe::cli::stampSession(parsed, stamp);  // settings and credentials checked before any process starts
  for (const auto& folder : workerOptions.templateFolders)
    if (!fs::is_directory(folder))
      fe::raise(fe::kind::EFileError, "No existe la carpeta de plantillas \"" + folder + "\"");
  // The bundled templates, where the renderer finds them.
  workerOptions.templateFolders.push_back((fs::path(fe::executableDir()) / "templates").string());
  fe::queue::stopOnSignals();
  if (processes > 1) return runMany(settings, workerOptions, processes);
  if (settings.consumer.empty()) settings.consumer = fe::queue::defaultConsumerName();
  return runOne(settings, workerOptions);
}

const fe::cli::Registration reg{"worker", "--redis URL --stream NAME --group G --out DIR [--jobs N] [--stamp] [--send]",
                                "hace los documentos encolados en un stream de Redis, como generate", &run};

}  // namespace
