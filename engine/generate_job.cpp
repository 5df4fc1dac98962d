#include "engine/generate_job.h"

#include "common/encoding.h"
#include "engine/cli_args.h"
#include "engine/format_engine_calls.h"

#include <filesystem>

namespace fe::cli {

GenerateOutcome runGenerateJob(const GenerateJob& job) {
  namespace fs = std::filesystem;
  GenerateOutcome outcome;
  const std::string layout = job.layoutBytes ? decodeLayout(*job.layoutBytes, job.layoutPath, job.encoding)
                                             : readLayoutFile(job.layoutPath, job.encoding);
  const std::string name = job.documentName.empty() ? fs::path(job.layoutPath).stem().string() : job.documentName;
  // The host's texts are Windows-1252; paths given to the command are the system's (UTF-8).
  // An empty template lets the saved XML pick the bundled one for its version and type.
  outcome.text = fe::engine::generaFormatoPDF(layout, utf8ToCp1252(job.templatePath), utf8ToCp1252(job.outputDirectory),
                                              utf8ToCp1252(name), &outcome.succeeded, job.seal);
  fs::path xml = fs::path(std::string(fe::engine::shortString(job.outputDirectory))) / (name + ".XML");
  outcome.xmlPath = xml.string();
  fs::path pdf = fs::path(xml).replace_extension(".PDF");
  std::error_code ec;
  if (fs::exists(pdf, ec)) outcome.pdfPath = pdf.string();
  return outcome;
}

}  // namespace fe::cli
