#include "engine/format_engine_calls.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/library_settings.h"
#include "common/module_dir.h"
#include "common/warnings.h"
#include "engine/delivery_step.h"
#include "engine/render_library.h"
#include "engine/rules_step.h"
#include "engine/stamp_step.h"
#include "generator/generator_module.h"
#include "report/modules/pdf_path.h"
#include "services/service_error.h"
#include "sealing/seal_document.h"
#include "sealing/seal_error.h"
#include "sealing/seal_settings.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>

namespace fe::engine {

std::string_view shortString(std::string_view text) { return text.substr(0, 255); }

namespace {

namespace fs = std::filesystem;

// Set once a document was sealed with the settings file beside the library. From then on a
// settings file that is gone or names no CSD is an error, not "no seal": a file being replaced
// (removed, then written again) must not let documents through unsealed while it is missing.
std::atomic<bool> sealedWithLibrarySettings{false};

std::shared_ptr<const sealing::Csd> csdOfLibrarySettings() {
  std::optional<sealing::CsdFiles> files = sealing::sealSettingsBesideLibrary();
  if (!files) {
    if (sealedWithLibrarySettings)
      raise(kind::ESealError, "El archivo de configuración de sellado junto a la biblioteca (" +
                                  (fs::path(moduleDir()) / kLibrarySettingsName).string() +
                                  ") ya no está o no tiene la sección [sealing], y este proceso ya sellaba con él; "
                                  "para reemplazarlo escriba el nuevo junto a él y renómbrelo sobre el anterior.");
    return nullptr;
  }
  try {
    return sealing::loadCsd(*files);
  } catch (const Error& error) {
    // A command user who gave no --cer may not know this file exists: say where the CSD came from.
    raise(error.kindName().c_str(),
          error.message() + " (sellado con el archivo de configuración junto a la biblioteca, en " + moduleDir() +
              ", porque no se indicó --cer)");
  }
}

// Whether a seal is asked: by the caller, or by a settings file beside the library. The settings
// file is read inside the step, so that a faulty one becomes the generator's error text.
bool sealAsked(const std::optional<sealing::CsdFiles>& seal) {
  return seal || sealedWithLibrarySettings || settingsFilePresent((fs::path(moduleDir()) / kLibrarySettingsName).string()) ||
         settingsFilePresent((fs::path(moduleDir()) / kOlderSealSettingsName).string());
}

std::string sealText(const std::string& xmlText, const std::optional<sealing::CsdFiles>& seal) {
  auto csd = seal ? sealing::loadCsd(*seal) : csdOfLibrarySettings();
  if (!csd) return xmlText;  // the settings file names no CSD (or went away before any document was sealed)
  std::string sealed = utf8ToCp1252(sealing::sealXmlText(cp1252ToUtf8(xmlText), *csd, "CFDI"));
  if (!seal) sealedWithLibrarySettings = true;
  return sealed;
}

// The steps between building the text and saving it: the published rules (a CFDI 4.0 only), the
// seal when one is asked, the stamp when a session is given. A 3.3 document without a seal comes
// out of them as it went in.
void attachDocumentSteps(fe::generator::TDataModuleGeneraCFDI33& generator, std::string_view layoutText,
                         const std::string& outputDirectory, const std::string& documentName,
                         const std::optional<sealing::CsdFiles>& seal, const PipelineOptions& pipeline) {
  const bool sealing = sealAsked(seal);
  generator.SetSealStep([=, layout = std::string(layoutText)](const std::string& xmlText) {
    checkRulesBeforeSealing(cp1252ToUtf8(xmlText), layout, pipeline.rules);
    std::string text = sealing ? sealText(xmlText, seal) : xmlText;
    if (!pipeline.stamp) return text;
    const std::string xmlPath = fe::generator::buildOutputPath(outputDirectory, documentName);
    return utf8ToCp1252(pipeline.stamp->stamp(cp1252ToUtf8(text), xmlPath, pipeline.pendingFolder));
  });
}

// What a stamping session was made from: the [stamping] section and the credentials file as it
// stood. A change to either makes a new session.
std::string sessionKey(const SettingsFile& settings, const services::StampingSettings& stamping) {
  std::string key = settings.path();
  for (const std::string& name : settings.keys("stamping")) key += "\n" + name + "=" + *settings.value("stamping", name);
  struct stat file {};
  if (!stamping.credentialsFile.empty() && ::stat(stamping.credentialsFile.c_str(), &file) == 0)
    key += format("\n%ld:%ld:%lld.%09ld", static_cast<long>(file.st_ino), static_cast<long>(file.st_size),
                  static_cast<long long>(file.st_mtim.tv_sec), file.st_mtim.tv_nsec);
  return key;
}

// A host that knows only the exports asks for stamping with a [stamping] section in the settings
// file beside the library. Each thread keeps its session (a connection serves one thread) while
// the settings stay the same, so a host calling from one thread keeps one connection, one TLS
// session and one Ecodex token for all its documents.
StampSession* stampSessionOfLibrarySettings() {
  thread_local std::string key;
  thread_local std::unique_ptr<StampSession> session;
  const std::optional<SettingsFile> settings = librarySettings(kind::EStampError);
  if (!settings || !settings->hasSection("stamping")) return nullptr;
  services::StampingSettings stamping = services::readStampingSettings(*settings);
  std::string current = sessionKey(*settings, stamping);
  if (!session || current != key) {
    session.reset();
    key.clear();
    session = std::make_unique<StampSession>(std::move(stamping));
    key = std::move(current);
  }
  return session.get();
}

}  // namespace

void attachRulesStep(fe::generator::TDataModuleGeneraCFDI33& generator, std::string_view layoutText,
                     const std::string& rulesOption) {
  generator.SetSealStep([rulesOption, layout = std::string(layoutText)](const std::string& xmlText) {
    checkRulesBeforeSealing(cp1252ToUtf8(xmlText), layout, rulesOption);
    return xmlText;
  });
}

std::string generateXmlAndPdf(std::string_view layoutText, const std::string& templatePath,
                              const std::string& outputDirectory, const std::string& documentName, bool* succeeded,
                              const std::optional<sealing::CsdFiles>& seal, const PipelineOptions& pipeline) {
  fe::generator::TDataModuleGeneraCFDI33 generator;
  attachDocumentSteps(generator, layoutText, outputDirectory, documentName, seal, pipeline);
  // The saved file says which CFDI it is, and so which report module and bundled template print it.
  generator.SetPdfStep([pipeline](const std::string& addendaSource, const std::string& xmlPath,
                                  const std::string& templateFile) {
    // The stamped document stands at its final name: its waiting copy goes before anything else
    // can fail.
    if (pipeline.stamp) pipeline.stamp->settle(xmlPath, pipeline.pendingFolder);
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
  PipelineOptions pipeline;
  try {
    pipeline.stamp = stampSessionOfLibrarySettings();
  } catch (const Error& e) {
    if (succeeded) *succeeded = false;
    return fe::generator::errorText(e.kindName(), e.message());
  }
  bool saved = false;
  std::string text =
      generateXmlAndPdf(layoutText, cp1252ToUtf8(templatePath), folder, name, &saved, std::nullopt, pipeline);
  if (succeeded) *succeeded = saved;
  // A host cannot ask for delivery in the call: the settings file beside the library does. The
  // files delivered are the saved ones, stamped when stamping is configured.
  if (saved) {
    const std::string xmlPath = fe::generator::buildOutputPath(folder, name);
    deliverWithLibrarySettings(xmlPath, fe::report::pdfPathFor(xmlPath));
  }
  return text;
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
