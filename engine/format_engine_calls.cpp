#include "engine/format_engine_calls.h"

#include "common/encoding.h"
#include "common/module_dir.h"
#include "common/warnings.h"
#include "engine/render_library.h"
#include "generator/genera_cfdi33.h"
#include "sealing/seal_document.h"
#include "sealing/seal_settings.h"

#include <filesystem>

namespace fe::engine {

std::string_view shortString(std::string_view text) { return text.substr(0, 255); }

namespace {

// The seal step, when the caller or the settings file beside the library asks for one. The
// settings file is read inside the step, so that a faulty one becomes the generator's error text.
void attachSealStep(fe::generator::TDataModuleGeneraCFDI33& generator, const std::optional<sealing::CsdFiles>& seal) {
  namespace fs = std::filesystem;
  const fs::path settings = fs::path(moduleDir()) / sealing::kSealSettingsName;
  std::error_code ec;
  if (!seal && !fs::exists(settings, ec)) return;  // no seal asked: the document stays as it always was
  generator.SetSealStep([seal, settings](const std::string& xmlText) {
    std::optional<sealing::CsdFiles> files = seal ? seal : sealing::readSealSettings(settings.string());
    if (!files) return xmlText;  // the settings file went away in the meantime
    auto csd = sealing::loadCsd(*files);
    return utf8ToCp1252(sealing::sealXmlText(cp1252ToUtf8(xmlText), *csd, "CFDI"));
  });
}

}  // namespace

std::string generateXmlAndPdf(std::string_view layoutText, const std::string& templatePath,
                              const std::string& outputDirectory, const std::string& documentName, bool* succeeded,
                              const std::optional<sealing::CsdFiles>& seal) {
  fe::generator::TDataModuleGeneraCFDI33 generator;
  attachSealStep(generator, seal);
  // The saved file says which CFDI it is, and so which report module and bundled template print it.
  generator.SetPdfStep([](const std::string& addendaSource, const std::string& xmlPath,
                          const std::string& templateFile) {
    fe::engine::renderCfdiPdf(addendaSource, xmlPath, templateFile);  // its result (PDF path or "") is not needed here
  });
  return generator.GeneraXMLyPDF(layoutText, templatePath, outputDirectory, documentName, succeeded);
}

std::string generaFormatoPDF(std::string_view layoutText, std::string_view templatePath,
                             std::string_view outputDirectory, std::string_view documentName, bool* succeeded) {
  // Paths arrive in the host's code page; the file system speaks UTF-8. The directory is cut to
  // its first 255 characters before conversion, as the host's short string would be.
  const std::string folder = cp1252ToUtf8(shortString(outputDirectory));
  const std::string name = cp1252ToUtf8(documentName);
  // A host reads no standard error: its warnings go to the log beside the documents.
  WarningSink warnings(warningLogIn(folder, name));
  return generateXmlAndPdf(layoutText, cp1252ToUtf8(templatePath), folder, name, succeeded);
}

std::string generaFormatoPDFdeXML(std::string_view addendaXmlPath, std::string_view cfdiXmlPath,
                                  std::string_view templatePath) {
  const std::filesystem::path cfdi = cp1252ToUtf8(cfdiXmlPath);
  WarningSink warnings(warningLogIn(cfdi.parent_path().string(), cfdi.filename().string()));
  std::string pdfPath =
      fe::engine::renderCfdiPdf(cp1252ToUtf8(addendaXmlPath), cfdi.string(), cp1252ToUtf8(templatePath));
  return utf8ToCp1252(pdfPath);
}

std::string prueba(std::string_view input) {
  std::string text = "La cadena que enviaste es ";
  text += input;
  return text;
}

}  // namespace fe::engine
