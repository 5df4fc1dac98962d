// formatengine generate: one layout to its XML and PDF, as GeneraFormatoPDF does it.
#include "common/encoding.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/delivery_options.h"
#include "engine/delivery_step.h"
#include "engine/document_options.h"
#include "engine/generate_job.h"
#include "engine/seal_options.h"
#include "engine/stamping_options.h"

#include <cstdio>
#include <string>

namespace {

const std::string kHelp =
    std::string(
        "formatengine generate LAYOUT [--template T] [--out DIR] [--name NAME] [--encoding utf-8|cp1252]\n"
        "                             [--cer F --key F [--password-file F]] [--rules refuse|warn]\n"
        "                             [--stamp [--service ecodex|sifei]] [--send] [--to ADDRESS...] [--upload URL]\n"
        "                             [--settings FILE]\n"
        "  Construye el XML del CFDI 3.3 o 4.0 de un archivo de layout, guarda DIR/NAME.XML, genera DIR/NAME.PDF\n"
        "  con la plantilla (por omisión: la incluida para el tipo de documento) e imprime ambas rutas.\n") +
    fe::cli::kSealOptionsHelp + fe::cli::kSettingsSealHelp + fe::cli::kStampSwitchHelp + fe::cli::kDeliveryOptionsHelp +
    "  Estado de salida 3 cuando el documento se guardó pero no se entregó a todos los destinatarios o\n"
    "  servidores.\n" +
    "  ejemplo: formatengine generate resources/examples/factura.txt --out out --name FACTURA\n";

int run(const std::vector<std::string>& original) {
  std::vector<std::string> args = original;
  const bool stamp = fe::cli::takeSwitch(args, "--stamp");
  const fe::cli::DeliverySwitches switches = fe::cli::takeDeliverySwitches(args);
  fe::cli::ParsedArgs parsed;
  auto options = fe::cli::withDeliveryOptions(fe::cli::withStampingOptions(fe::cli::documentOptionNames()));
  options.insert({"--out", "--name"});
  if (int status = fe::cli::parseCommandArgs(args, options, kHelp.c_str(), 1, 1, parsed); status >= 0) return status;
  // Settings that cannot stamp or deliver stop the command before the document is made.
  const auto session = fe::cli::stampSession(parsed, stamp);
  const auto delivery = fe::cli::deliveryPlan(parsed, switches, switches.send);
  fe::cli::GenerateJob job;
  job.layoutPath = parsed.positional[0];
  fe::cli::applyDocumentOptions(parsed, job);
  job.outputDirectory = parsed.option("--out", ".");
  job.documentName = parsed.option("--name");
  job.pipeline.stamp = session.get();
  auto outcome = fe::cli::runGenerateJob(job);
  if (!outcome.succeeded) {
    std::fprintf(stderr, "%s\n", fe::cp1252ToUtf8(outcome.text).c_str());
    return 1;
  }
  std::printf("%s\n", outcome.xmlPath.c_str());
  if (!outcome.pdfPath.empty()) std::printf("%s\n", outcome.pdfPath.c_str());
  if (!delivery) return 0;
  std::fflush(stdout);
  fe::delivery::DocumentDeliverer deliverer(delivery->settings);
  const auto files = fe::engine::savedDocument(outcome.xmlPath, outcome.pdfPath);
  const auto entries = deliverer.deliver(files, delivery->request, fe::engine::deliveryLogBeside(files.xmlPath));
  return fe::cli::printDeliveryOutcomes(entries) ? 0 : fe::cli::kDeliveryFailedStatus;
}

const fe::cli::Registration reg{"generate",
                                "LAYOUT [--template T] [--out DIR] [--name NAME] [--cer F --key F] [--stamp] [--send]",
                                "archivo de layout a DIR/NAME.XML y DIR/NAME.PDF (lo que hace GeneraFormatoPDF)", &run};

}  // namespace
