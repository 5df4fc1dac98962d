#pragma once
// One document, as `formatengine generate` and each `batch` worker make it: read the layout file,
// pick the template, run what GeneraFormatoPDF runs, and say where the files landed.
#include <string>

namespace fe::cli {

struct GenerateJob {
  std::string layoutPath;
  std::string templatePath;  // empty: the bundled template that suits the document type
  std::string outputDirectory = ".";
  std::string documentName;  // empty: the layout file's base name
  std::string encoding;      // "", "utf-8" or "cp1252"
};

struct GenerateOutcome {
  bool succeeded = false;
  std::string xmlPath;  // the files written; both empty unless the job succeeded
  std::string pdfPath;
  std::string text;     // XML text or error text (Windows-1252)
};

GenerateOutcome runGenerateJob(const GenerateJob& job);

// Where the job's XML goes (its PDF goes beside it, same name). Throws for a document name that
// could leave the output folder.
std::string outputXmlPath(const GenerateJob& job);

// The bundled template (in the templates folder beside the executable) for the layout's document
// type: payroll (record 3000), payments (record 3301), otherwise the invoice.
std::string defaultTemplateFor(const std::string& layoutText);

}  // namespace fe::cli
