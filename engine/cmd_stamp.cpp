// formatengine stamp XML... [--service ecodex|sifei] [--settings F]: stamps sealed CFDI files
// through the configured stamping service; --pending DIR finishes the documents waiting in a
// pending folder; --account shows the stamps the account has left; --fetch UUID --out FILE saves
// the service's copy of a document it stamped; --qr UUID --out FILE.png the QR image Ecodex made
// for a stamp.
#include "common/atomic_file.h"
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/render_library.h"
#include "engine/stamping_options.h"
#include "services/service_error.h"
#include "services/stamp_file.h"
#include "services/stamped_reply.h"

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
        "formatengine stamp --fetch UUID --out FILE.xml [--service ecodex|sifei] [--settings F]\n"
        "formatengine stamp --qr UUID --out FILE.png [--service ecodex] [--settings F]\n"
        "  Envía cada CFDI sellado al servicio de timbrado y lo reemplaza con el timbrado, después de\n"
        "  comprobar que el timbre es de este documento (SelloCFD) y que su SelloSAT se verifica cuando\n"
        "  se conoce el certificado. Un documento que no se guarda timbrado queda como estaba, con su\n"
        "  TransaccionID al lado (FILE.transaccion): la siguiente ejecución pregunta al servicio por el\n"
        "  resultado de esa solicitud antes de enviarlo otra vez, así que nunca se timbra dos veces.\n"
        "  Un documento cuya Fecha tiene más de 72 horas se informa como vencido y no se toca.\n"
        "  --pending DIR timbra los documentos que esperan en DIR (una carpeta pendientes/) y guarda\n"
        "  cada uno en la carpeta de arriba, con su PDF como lo imprime generate (--template T, o la\n"
        "  plantilla incluida para su versión y tipo). --account imprime los timbres que le quedan al\n"
        "  account_rfc de la configuración. --fetch UUID guarda en FILE.xml el comprobante que el\n"
        "  servicio timbró con ese UUID (Ecodex lo busca bajo el account_rfc), comprobado como un timbrado.\n"
        "  --qr UUID guarda en FILE.png la imagen QR que Ecodex hizo para ese timbre (SIFEI no la ofrece).\n"
        "  Estado de salida 0 solo cuando se timbraron todos los documentos.\n") +
    fe::cli::kStampingOptionsHelp + "  ejemplo: formatengine stamp factura.xml --service sifei\n";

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

void requireOut(const std::string& out, const char* option, const char* what) {
  if (out.empty()) fe::raise(fe::kind::EStampError, std::string(option) + " necesita --out para guardar " + what + ".");
}

int fetchStamped(fe::services::StampingClient& client, const fe::services::StampingSettings& settings,
                 const std::string& uuid, const std::string& out) {
  requireOut(out, "--fetch", "el comprobante");
  const std::string xml = client.fetch(uuid, settings.accountRfc);
  const auto certificates = fe::validation::StampCertificates::load(settings.stampCertificates);
  const auto facts = fe::services::checkFetchedReply(uuid, xml, client.name(), *certificates);
  fe::writeFileAtomically(out, xml, "el comprobante timbrado");
  std::printf("%s: comprobante %s de %s%s\n", out.c_str(), facts.uuid.c_str(), client.name(),
              facts.sealVerified ? "" : " (SelloSAT sin verificar: certificado desconocido)");
  return 0;
}

int saveQrImage(fe::services::StampingClient& client, const fe::services::StampingSettings& settings,
                const std::string& uuid, const std::string& out) {
  requireOut(out, "--qr", "la imagen");
  fe::writeFileAtomically(out, client.qrImage(uuid, settings.accountRfc), "la imagen QR");
  std::printf("%s: imagen QR del timbre %s de %s\n", out.c_str(), uuid.c_str(), client.name());
  return 0;
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  const bool account = fe::cli::takeSwitch(rest, "--account");
  auto given = [&](const char* option) { return std::find(rest.begin(), rest.end(), option) != rest.end(); };
  const bool pending = given("--pending");
  fe::cli::ParsedArgs parsed;
  const bool fetch = given("--fetch");
  const bool qr = given("--qr");
  if (int status = fe::cli::parseCommandArgs(
          rest, fe::cli::withStampingOptions({"--pending", "--template", "--fetch", "--qr", "--out"}), kHelp.c_str(),
          account || pending || fetch || qr ? 0 : 1, SIZE_MAX, parsed);
      status >= 0)
    return status;
  const fe::services::StampingSettings settings = fe::cli::stampingSettings(parsed);
  const fe::services::Credentials credentials = fe::services::loadCredentials(settings);
  fe::services::HttpTransport transport(settings.transport);
  auto client = fe::services::makeStampingClient(settings, credentials, transport);
  if (account) return showAccount(*client, settings.accountRfc);
  if (fetch) return fetchStamped(*client, settings, parsed.option("--fetch"), parsed.option("--out"));
  if (qr) return saveQrImage(*client, settings, parsed.option("--qr"), parsed.option("--out"));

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
      if (item.print)
        std::printf("%s\n", fe::engine::renderCfdiPdf(item.target, item.target, parsed.option("--template")).c_str());
    } catch (const fe::Error& e) {
      allStamped = false;
      std::fprintf(stderr, "%s: %s: %s\n", item.sealed.c_str(), e.kindName().c_str(), e.message().c_str());
    }
    std::fflush(stdout);
  }
  return allStamped ? 0 : 1;
}

const fe::cli::Registration reg{"stamp",
                                "XML... | --pending DIR | --account | --fetch UUID --out F | --qr UUID --out F",
                                "timbra CFDI sellados con Ecodex o SIFEI (docs/stamping.md)", &run};

}  // namespace
