#pragma once
// One document, as `formatengine generate` and each `batch` worker make it: read the layout file,
// pick the template, run what GeneraFormatoPDF runs, and say where the files landed.
#include "engine/pipeline_options.h"
#include "sealing/credentials.h"

#include <optional>
#include <string>

namespace fe::cli {

struct GenerateJob {
  std::string layoutPath;
  std::optional<std::string> layoutBytes;  // the layout file's bytes when they came from elsewhere
                                           // (a queued job); layoutPath then only names them
  std::string templatePath;                // empty: the bundled template for the saved document's version and type
  std::string outputDirectory = ".";
  std::string documentName;               // empty: the layout file's base name
  std::string encoding;                   // "", "utf-8" or "cp1252"
  std::optional<sealing::CsdFiles> seal;  // the CSD that seals the document before it is saved
  engine::PipelineOptions pipeline;       // the published rules before sealing, the stamp after
};

struct GenerateOutcome {
  bool succeeded = false;
  std::string xmlPath;  // the files written; both empty unless the job succeeded
  std::string pdfPath;
  std::string text;  // XML text or error text (Windows-1252)
};

GenerateOutcome runGenerateJob(const GenerateJob& job);

// Where the job's XML goes (its PDF goes beside it, same name). Throws for a document name that
// could leave the output folder.
std::string outputXmlPath(const GenerateJob& job);

}  // namespace fe::cli
