#pragma once
// What each export does, as C++ functions over Windows-1252 texts. The exports wrap these so that
// nothing escapes; the formatengine command calls them directly.
#include "engine/pipeline_options.h"
#include "sealing/credentials.h"

#include <optional>
#include <string>
#include <string_view>

namespace fe::generator {
class TDataModuleGeneraCFDI33;
}

namespace fe::engine {

// The generator with the PDF step attached, over the file system's own (UTF-8) paths; the layout
// and the result are Windows-1252. Returns the XML text or the generator's error text;
// `succeeded` tells which. The formatengine command calls this with the names it was given.
// The document is sealed before it is saved with the CSD of `seal`, or, when none is given, with
// the one the seal settings file beside the library names; without either it is not sealed. The
// saved XML's version picks the report module; an empty template path means the bundled template
// for its version and type. A CFDI 4.0 is held to the published rules before it is sealed, and
// stamped after, as `pipeline` says.
std::string generateXmlAndPdf(std::string_view layoutText, const std::string& templatePath,
                              const std::string& outputDirectory, const std::string& documentName,
                              bool* succeeded = nullptr, const std::optional<sealing::CsdFiles>& seal = std::nullopt,
                              const PipelineOptions& pipeline = {});

// The rules step alone, for `formatengine xml`, which neither seals nor prints.
void attachRulesStep(fe::generator::TDataModuleGeneraCFDI33& generator, std::string_view layoutText,
                     const std::string& rulesOption);

// GeneraFormatoPDF: generateXmlAndPdf with the host's Windows-1252 paths. With a [stamping]
// section in the settings file beside the library, each document is stamped too, and the result is
// the stamped XML text.
std::string generaFormatoPDF(std::string_view layoutText, std::string_view templatePath,
                             std::string_view outputDirectory, std::string_view documentName,
                             bool* succeeded = nullptr);

// GeneraFormatoPDFdeXML: the PDF's path, or an empty text when the CFDI XML file does not exist.
// A CFDI 3.3 or 4.0 prints with the module of its version (and, with an empty template path, the
// bundled template for it); anything else is an error. Errors are thrown (the export turns them
// into the boundary error text).
std::string generaFormatoPDFdeXML(std::string_view addendaXmlPath, std::string_view cfdiXmlPath,
                                  std::string_view templatePath);

// Prueba and Prueba2.
std::string prueba(std::string_view input);

// The host's output directory is a short string: only its first 255 characters count.
std::string_view shortString(std::string_view text);

}  // namespace fe::engine
