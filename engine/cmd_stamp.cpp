// formatengine stamp XML... [--service ecodex|sifei] [--settings F]: stamps sealed CFDI files
// through the configured stamping service; --pending DIR finishes the documents waiting in a
// pending folder; --account shows the stamps the account has left.
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/render_library.h"
#include "engine/stamping_options.h"
#include "services/service_error.h"
#include "services/stamp_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kHelp =
    std::string(
        "formatengine stamp XML... [--service ecodex|sifei] [--settings F]\n"
        "formatengine stamp --pending DIR [--template T] [--service ecodex|sifei] [--settings F]\n"
        "formatengine stamp --account [--service ecodex|sifei] [--settings F]\n"
        "  Sends each sealed CFDI file to the stamping service and replaces it with the stamped one,\n"
        "  after checking that the stamp is for this document (SelloCFD) and that its SelloSAT\n"
        "  verifies when the certificate is known. A document that is not saved stamped stays as it\n"
        "  was, with its TransaccionID beside it (FILE.transaccion): the next run asks the service for\n"
        "  the outcome of that request before sending it again, so it is never stamped twice.\n"
        "  A document whose Fecha is more than 72 hours old is reported as expired and left alone.\n"
        "  --pending DIR stamps the documents waiting in DIR (a pendientes/ folder) and saves each\n"
        "  in the folder above it, with its PDF as generate prints it (--template T, or the bundled\n"
        "  template for its version and type). --account prints the stamps left for the settings' account_rfc.\n"
        "  Exit status 0 only when every document was stamped.\n") +
    fe::cli::kStampingOptionsHelp + "  example: formatengine stamp factura.xml --service sifei\n";

struct Work {
  std::string sealed;
  std::string target;
  bool print = false;  // a document generate left waiting gets the PDF generate would have printed
};

std::vector<Work> pendingWork(const std::string& folder) {
  std::vector<Work> work;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    // generate names its files NAME.XML; other programs write .xml
    if (entry.is_regular_file() && (entry.path().extension() == ".xml" || entry.path().extension() == ".XML"))
      work.push_back({entry.path().string(),
                      (fs::absolute(entry.path()).parent_path().parent_path() / entry.path().filename()).string(),
                      true});
  if (error) fe::raise(fe::kind::EFileError, "La carpeta de pendientes \"" + folder + "\" no se puede leer.");
  std::sort(work.begin(), work.end(), [](const Work& a, const Work& b) { return a.sealed < b.sealed; });
  return work;
}

int showAccount(fe::services::StampingClient& client, const std::string& rfc) {
  if (rfc.empty())
    fe::raise(fe::kind::EStampError, "Para --account falta account_rfc en la sección [stamping] de la configuración.");
  const auto account = client.account(rfc);
  std::printf("%s %s: %ld timbres disponibles", client.name(), account.rfc.c_str(), account.stampsLeft);
  if (account.stampsAssigned >= 0) std::printf(" de %ld asignados", account.stampsAssigned);
  std::printf("%s%s\n", account.description.empty() ? "" : " - ", account.description.c_str());
  return 0;
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  const bool account = fe::cli::takeSwitch(rest, "--account");
  fe::cli::ParsedArgs parsed;
  const bool pending = std::find(rest.begin(), rest.end(), "--pending") != rest.end();
  if (int status = fe::cli::parseCommandArgs(rest, fe::cli::withStampingOptions({"--pending", "--template"}), kHelp.c_str(),
                                             account || pending ? 0 : 1, SIZE_MAX, parsed);
      status >= 0)
    return status;
  const fe::services::StampingSettings settings = fe::cli::stampingSettings(parsed);
  const fe::services::Credentials credentials = fe::services::loadCredentials(settings);
  fe::services::HttpTransport transport(settings.transport);
  auto client = fe::services::makeStampingClient(settings, credentials, transport);
  if (account) return showAccount(*client, settings.accountRfc);

  std::vector<Work> work;
  if (pending) work = pendingWork(parsed.option("--pending"));
  for (const auto& path : parsed.positional) work.push_back({path, path});
  const auto certificates = fe::validation::StampCertificates::load(settings.stampCertificates);
  bool allStamped = true;
  for (const auto& item : work) {
    try {
      const auto stamped = fe::services::stampSavedFile(*client, *certificates, item.sealed, item.target);
      std::printf("%s: timbrado %s%s\n", item.target.c_str(), stamped.uuid.c_str(),
                  stamped.sealVerified ? "" : " (SelloSAT sin verificar: certificado desconocido)");
      if (item.print) std::printf("%s\n", fe::engine::renderCfdiPdf(item.target, item.target, parsed.option("--template")).c_str());
    } catch (const fe::Error& e) {
      allStamped = false;
      std::fprintf(stderr, "%s: %s: %s\n", item.sealed.c_str(), e.kindName().c_str(), e.message().c_str());
    }
    std::fflush(stdout);
  }
  return allStamped ? 0 : 1;
}

const fe::cli::Registration reg{"stamp", "XML... | --pending DIR | --account [--service S] [--settings F]",
                                "stamps sealed CFDI files through Ecodex or SIFEI (docs/stamping.md)", &run};

}  // namespace
