#include "engine/format_engine_calls.h"

#include "common/encoding.h"
#include "generator/genera_cfdi33.h"
#include "report/modules/tdmod_xml_to_pdf33.h"

namespace fe::engine {

std::string_view shortString(std::string_view text) { return text.substr(0, 255); }

std::string generateXmlAndPdf(std::string_view layoutText, const std::string& templatePath,
                              const std::string& outputDirectory, const std::string& documentName, bool* succeeded) {
  fe::generator::TDataModuleGeneraCFDI33 generator;
  generator.SetPdfStep([](const std::string& addendaSource, const std::string& xmlPath, const std::string& templateFile) {
    fe::report::TdmodXMLtoPDF33 report;
    report.GeneraPDF(addendaSource, xmlPath, templateFile);  // its result (PDF path or "") is not needed here
  });
  return generator.GeneraXMLyPDF(layoutText, templatePath, outputDirectory, documentName, succeeded);
}

std::string generaFormatoPDF(std::string_view layoutText, std::string_view templatePath,
                             std::string_view outputDirectory, std::string_view documentName, bool* succeeded) {
  // Paths arrive in the host's code page; the file system speaks UTF-8. The directory is cut to
  // its first 255 characters before conversion, as the host's short string would be.
  return generateXmlAndPdf(layoutText, cp1252ToUtf8(templatePath), cp1252ToUtf8(shortString(outputDirectory)),
                           cp1252ToUtf8(documentName), succeeded);
}

std::string generaFormatoPDFdeXML(std::string_view addendaXmlPath, std::string_view cfdiXmlPath,
                                  std::string_view templatePath) {
  fe::report::TdmodXMLtoPDF33 report;
  std::string pdfPath = report.GeneraPDF(cp1252ToUtf8(addendaXmlPath), cp1252ToUtf8(cfdiXmlPath), cp1252ToUtf8(templatePath));
  return utf8ToCp1252(pdfPath);
}

std::string prueba(std::string_view input) {
  std::string text = "La cadena que enviaste es ";
  text += input;
  return text;
}

}  // namespace fe::engine
