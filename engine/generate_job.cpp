#include "engine/generate_job.h"

#include "common/encoding.h"
#include "engine/cli_args.h"
#include "engine/format_engine_calls.h"
#include "generator/generator_module.h"
#include "report/modules/pdf_path.h"

#include <filesystem>

namespace fe::cli {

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
  const std::string layout = job.layoutBytes ? decodeLayout(*job.layoutBytes, job.layoutPath, job.encoding)
                                             : readLayoutFile(job.layoutPath, job.encoding);
  const std::string name = documentNameOf(job);
  // The command's paths are the file system's own names: they go to the generator unconverted,
  // so every name the file system holds can be read and written. An empty template lets the
  // saved XML pick the bundled one for its version and type.
  outcome.text =
      fe::engine::generateXmlAndPdf(layout, job.templatePath, job.outputDirectory, name, &outcome.succeeded, job.seal,
                                    job.pipeline);
  if (!outcome.succeeded) return outcome;
  outcome.xmlPath = outputXmlPath(job);
  outcome.pdfPath = fe::report::pdfPathFor(outcome.xmlPath);
  return outcome;
}

}  // namespace fe::cli
