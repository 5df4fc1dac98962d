// formatengine send XML [PDF] [--to ADDRESS...] [--upload URL] [--retry LOG] [--settings FILE]:
// mails a saved document to its receiver and files a copy on a server, as the [delivery] section
// of the settings says; every outcome goes to the delivery log beside the document.
#include "common/error.h"
#include "delivery/delivery_error.h"
#include "delivery/document_deliverer.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/delivery_options.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace fe::delivery;

const char* kHelp =
    "formatengine send XML [PDF] [--to ADDRESS...] [--upload URL] [--settings FILE]\n"
    "formatengine send --retry LOG [--settings FILE]\n"
    "  Envía por correo un CFDI guardado y su PDF (PDF por omisión es el .PDF junto al XML) y/o los\n"
    "  sube, como dice la sección [delivery] del archivo de configuración (por omisión:\n"
    "  formatengine.conf junto a la biblioteca). --to (repetible; ';' o ',' separan varios) reemplaza\n"
    "  las direcciones de la addenda del documento; --upload reemplaza upload_url. Cada resultado se\n"
    "  imprime y se agrega a formatengine-delivery.log junto al XML; --retry LOG envía otra vez lo que\n"
    "  esa bitácora registra como fallido. Estado de salida 0 cuando todo se entregó, 1 si no.\n"
    "  ejemplo: formatengine send out/A1.XML --to cliente@example.com\n";

std::string pdfBeside(const std::string& xml) {
  for (const char* extension : {".PDF", ".pdf"}) {
    const fs::path pdf = fs::path(xml).replace_extension(extension);
    std::error_code ec;
    if (fs::is_regular_file(pdf, ec)) return pdf.string();
  }
  return {};
}

int report(const std::vector<DeliveryEntry>& entries) {
  if (entries.empty()) std::printf("nada que enviar\n");
  return fe::cli::printDeliveryOutcomes(entries) ? 0 : 1;
}

int run(const std::vector<std::string>& original) {
  std::vector<std::string> args = original;
  const fe::cli::DeliverySwitches switches = fe::cli::takeDeliverySwitches(args);
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, fe::cli::withDeliveryOptions({"--retry"}), kHelp, 0, 2, parsed);
      status >= 0)
    return status;
  if (switches.send) fe::raise(fe::kind::Exception, "send no admite --send: ya envía.");
  if (parsed.options.count("--retry")) {
    if (!parsed.positional.empty() || !switches.recipients.empty() || parsed.options.count("--upload"))
      fe::raise(fe::kind::EDeliveryError, "--retry no admite documentos, --to ni --upload: reenvía lo que dice la bitácora.");
    DocumentDeliverer deliverer(fe::cli::deliverySettingsFor(parsed));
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
  const fe::cli::DeliveryPlan plan = *fe::cli::deliveryPlan(parsed, switches, true);
  DocumentDeliverer deliverer(plan.settings);
  return report(deliverer.deliver(files, plan.request, deliveryLogPath(xml.parent_path().string())));
}

const fe::cli::Registration reg{"send", "XML [PDF] [--to ADDRESS...] [--upload URL] [--retry LOG] [--settings FILE]",
                                "envía por correo un documento guardado y/o lo sube a un servidor", &run};

}  // namespace
