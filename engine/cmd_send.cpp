// formatengine send XML [PDF] [--to ADDRESS...] [--upload URL] [--retry LOG] [--settings FILE]:
// mails a saved document to its receiver and files a copy on a server, as the [delivery] section
// of the settings says; every outcome goes to the delivery log beside the document.
#include "common/error.h"
#include "common/library_settings.h"
#include "delivery/delivery_error.h"
#include "delivery/document_deliverer.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace fe::delivery;

const char* kHelp =
    "formatengine send XML [PDF] [--to ADDRESS...] [--upload URL] [--settings FILE]\n"
    "formatengine send --retry LOG [--settings FILE]\n"
    "  Sends a saved CFDI and its PDF (PDF defaults to the .PDF beside the XML) by mail and/or\n"
    "  uploads them, as the [delivery] section of the settings file says (default: formatengine.conf\n"
    "  beside the library). --to (repeatable; ';' or ',' separate several) replaces the addresses\n"
    "  of the document's addenda; --upload replaces upload_url. Each outcome is printed and\n"
    "  appended to formatengine-delivery.log beside the XML; --retry LOG sends again what that log\n"
    "  lists as failed. Exit status 0 when everything was delivered, 1 otherwise.\n"
    "  example: formatengine send out/A1.XML --to cliente@example.com\n";

// --to may be given several times; the shared parser keeps one value per option.
std::vector<std::string> takeRecipients(std::vector<std::string>& args) {
  std::vector<std::string> recipients;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--to" && i + 1 < args.size()) {
      appendAddresses(args[i + 1], recipients);
      args.erase(args.begin() + i, args.begin() + i + 2);
    } else {
      ++i;
    }
  }
  return recipients;
}

DeliverySettings loadSettings(const fe::cli::ParsedArgs& parsed) {
  // Without a settings file there is nothing configured, which the checks below report.
  const auto file = fe::chosenOrLibrarySettings(parsed.option("--settings"), fe::kind::EDeliveryError);
  return file ? readDeliverySettings(*file) : DeliverySettings{};
}

std::string pdfBeside(const std::string& xml) {
  for (const char* extension : {".PDF", ".pdf"}) {
    const fs::path pdf = fs::path(xml).replace_extension(extension);
    std::error_code ec;
    if (fs::is_regular_file(pdf, ec)) return pdf.string();
  }
  return {};
}

int report(const std::vector<DeliveryEntry>& entries) {
  bool all = !entries.empty();
  for (const DeliveryEntry& entry : entries) {
    std::printf("%s\t%s\t%s\n", entry.delivered ? "enviado" : "fallido", entry.target.c_str(), entry.text.c_str());
    all = all && entry.delivered;
  }
  if (entries.empty()) std::printf("nada que enviar\n");
  return all || entries.empty() ? 0 : 1;
}

int run(const std::vector<std::string>& original) {
  std::vector<std::string> args = original;
  const std::vector<std::string> recipients = takeRecipients(args);
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, {"--to", "--upload", "--retry", "--settings"}, kHelp, 0, 2, parsed);
      status >= 0)
    return status;
  const DeliverySettings settings = loadSettings(parsed);
  DocumentDeliverer deliverer(settings);
  if (parsed.options.count("--retry")) {
    if (!parsed.positional.empty() || !recipients.empty() || parsed.options.count("--upload"))
      fe::raise(fe::kind::EDeliveryError,
                "--retry no admite documentos, --to ni --upload: reenvía lo que dice la bitácora.");
    return report(deliverer.retry(parsed.option("--retry")));
  }
  if (parsed.positional.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const fs::path xml = fs::absolute(parsed.positional[0]);
  if (!fs::is_regular_file(xml)) fe::raise(fe::kind::EFileError, "No se encuentra el CFDI \"" + xml.string() + "\".");
  DocumentFiles files{xml.string(), parsed.positional.size() > 1 ? fs::absolute(parsed.positional[1]).string()
                                                                 : pdfBeside(xml.string())};
  DeliveryRequest request;
  request.recipients = recipients;
  request.mail = !recipients.empty() || settings.mail.has_value();
  request.uploadUrl = parsed.option("--upload");
  request.upload = !request.uploadUrl.empty() || settings.upload.has_value();
  if (!request.mail && !request.upload)
    fe::raise(fe::kind::EDeliveryError,
              "No hay nada configurado para enviar: indique smtp_url o upload_url en la "
              "sección [delivery] del archivo de configuración, o --to / --upload.");
  return report(deliverer.deliver(files, request, deliveryLogPath(xml.parent_path().string())));
}

const fe::cli::Registration reg{"send", "XML [PDF] [--to ADDRESS...] [--upload URL] [--retry LOG] [--settings FILE]",
                                "mails a saved document and/or uploads it to a server", &run};

}  // namespace
