#include "engine/generate_job.h"

#include "common/exe_dir.h"
#include "engine/cli_args.h"
#include "engine/format_engine_calls.h"
#include "generator/genera_cfdi33.h"
#include "report/modules/pdf_path.h"

#include <filesystem>

namespace fe::cli {
namespace {

bool hasRecord(const std::string& layout, const std::string& code) {
  // A record starts a line: at the start of the text or after a line break.
  const std::string head = code + "|";
  for (size_t at = layout.find(head); at != std::string::npos; at = layout.find(head, at + 1))
    if (at == 0 || layout[at - 1] == '\n' || layout[at - 1] == '\r') return true;
  return false;
}

}  // namespace

std::string defaultTemplateFor(const std::string& layoutText) {
  const char* name = hasRecord(layoutText, "3000")   ? "nomina33.xml"
                     : hasRecord(layoutText, "3301") ? "pago33.xml"
                                                     : "factura33.xml";
  return (std::filesystem::path(fe::executableDir()) / "templates" / name).string();
}

namespace {

std::string documentNameOf(const GenerateJob& job) {
  return job.documentName.empty() ? std::filesystem::path(job.layoutPath).stem().string() : job.documentName;
}

}  // namespace

std::string outputXmlPath(const GenerateJob& job) {
  return fe::generator::buildOutputPath(job.outputDirectory, documentNameOf(job));
}

GenerateOutcome runGenerateJob(const GenerateJob& job) {
  GenerateOutcome outcome;
  const std::string layout = readLayoutFile(job.layoutPath, job.encoding);
  const std::string templatePath = job.templatePath.empty() ? defaultTemplateFor(layout) : job.templatePath;
  const std::string name = documentNameOf(job);
  // The command's paths are the file system's own names: they go to the generator unconverted,
  // so every name the file system holds can be read and written.
  outcome.text =
      fe::engine::generateXmlAndPdf(layout, templatePath, job.outputDirectory, name, &outcome.succeeded);
  if (!outcome.succeeded) return outcome;
  outcome.xmlPath = outputXmlPath(job);
  outcome.pdfPath = fe::report::rutaPDF(outcome.xmlPath);
  return outcome;
}

}  // namespace fe::cli
