#pragma once
// What each export does, as C++ functions over Windows-1252 texts. The exports wrap these so that
// nothing escapes; the formatengine command calls them directly.
#include <string>
#include <string_view>

namespace fe::engine {

// The generator with the PDF step attached, over the file system's own (UTF-8) paths; the layout
// and the result are Windows-1252. Returns the XML text or the generator's error text;
// `succeeded` tells which. The formatengine command calls this with the names it was given.
std::string generateXmlAndPdf(std::string_view layoutText, const std::string& templatePath,
                              const std::string& outputDirectory, const std::string& documentName,
                              bool* succeeded = nullptr);

// GeneraFormatoPDF: generateXmlAndPdf with the host's Windows-1252 paths.
std::string generaFormatoPDF(std::string_view layoutText, std::string_view templatePath,
                             std::string_view outputDirectory, std::string_view documentName,
                             bool* succeeded = nullptr);

// GeneraFormatoPDFdeXML: the PDF's path, or an empty text when the CFDI XML file does not exist.
// Errors are thrown (the export turns them into the boundary error text).
std::string generaFormatoPDFdeXML(std::string_view addendaXmlPath, std::string_view cfdiXmlPath,
                                  std::string_view templatePath);

// Prueba and Prueba2.
std::string prueba(std::string_view input);

// The host's output directory is a short string: only its first 255 characters count.
std::string_view shortString(std::string_view text);

}  // namespace fe::engine
