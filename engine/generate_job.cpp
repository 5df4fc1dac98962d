#include "engine/generate_job.h"

#include "common/encoding.h"
#include "common/exe_dir.h"
#include "engine/cli_args.h"
#include "engine/format_engine_calls.h"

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

GenerateOutcome runGenerateJob(const GenerateJob& job) {
  namespace fs = std::filesystem;
  GenerateOutcome outcome;
  const std::string layout = job.layoutBytes ? decodeLayout(*job.layoutBytes, job.layoutPath, job.encoding)
                                             : readLayoutFile(job.layoutPath, job.encoding);
  const std::string templatePath = job.templatePath.empty() ? defaultTemplateFor(layout) : job.templatePath;
  const std::string name = job.documentName.empty() ? fs::path(job.layoutPath).stem().string() : job.documentName;
  // The host's texts are Windows-1252; paths given to the command are the system's (UTF-8).
  outcome.text = fe::engine::generaFormatoPDF(layout, utf8ToCp1252(templatePath), utf8ToCp1252(job.outputDirectory),
                                              utf8ToCp1252(name), &outcome.succeeded);
  fs::path xml = fs::path(std::string(fe::engine::shortString(job.outputDirectory))) / (name + ".XML");
  outcome.xmlPath = xml.string();
  fs::path pdf = fs::path(xml).replace_extension(".PDF");
  std::error_code ec;
  if (fs::exists(pdf, ec)) outcome.pdfPath = pdf.string();
  return outcome;
}

}  // namespace fe::cli
