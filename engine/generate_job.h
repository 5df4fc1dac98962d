#pragma once
// One document, as `formatengine generate` and each `batch` worker make it: read the layout file,
// pick the template, run what GeneraFormatoPDF runs, and say where the files landed.
#include <optional>
#include <string>

namespace fe::cli {

struct GenerateJob {
  std::string layoutPath;
  std::optional<std::string> layoutBytes;  // the layout file's bytes when they came from elsewhere
                                           // (a queued job); layoutPath then only names them
  std::string templatePath;  // empty: the bundled template that suits the document type
  std::string outputDirectory = ".";
  std::string documentName;  // empty: the layout file's base name
  std::string encoding;      // "", "utf-8" or "cp1252"
};

struct GenerateOutcome {
  bool succeeded = false;
  std::string xmlPath;
  std::string pdfPath;  // empty when no PDF was written
  std::string text;     // XML text or error text (Windows-1252)
};

GenerateOutcome runGenerateJob(const GenerateJob& job);

// The bundled template (in the templates folder beside the executable) for the layout's document
// type: payroll (record 3000), payments (record 3301), otherwise the invoice.
std::string defaultTemplateFor(const std::string& layoutText);

}  // namespace fe::cli
