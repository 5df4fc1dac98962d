// formatengine cancel UUID --motivo NN [--sustituye UUID] --cer F --key F [--out F]: builds the
// tax authority's signed cancellation request and sends it through the stamping service, or
// writes it for a service the product does not speak.
#include "common/atomic_file.h"
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/seal_options.h"
#include "engine/stamping_options.h"
#include "services/cancellation.h"
#include "services/service_error.h"
#include "services/stamping_client.h"

#include <cstdio>

namespace {

const std::string kHelp =
    std::string(
        "formatengine cancel UUID --motivo NN [--sustituye UUID] --cer F --key F [--password-file F]\n"
        "                     [--out F] [--service ecodex|sifei] [--settings F]\n"
        "  Cancela un CFDI timbrado con las reglas de 2022: el motivo --motivo 01, 02, 03 o 04, y solo\n"
        "  para 01 el UUID del documento que lo sustituye (--sustituye). La solicitud es el documento\n"
        "  Cancelacion del SAT firmado con el CSD del emisor (XML-DSig). --out F la escribe en F y no\n"
        "  envía nada (para un servicio que el producto no habla); si no, va al servicio configurado\n"
        "  (cancelaCFDISignature de SIFEI; el contrato de Ecodex no puede llevar el motivo, así que se\n"
        "  rechaza) y se imprime el acuse del servicio.\n") +
    fe::cli::kSealOptionsHelp + fe::cli::kStampingOptionsHelp +
    "  ejemplo: formatengine cancel 7C4320DB-2FA9-4BC7-936E-1C814AFA5D36 --motivo 02 --cer csd.cer --key csd.key\n";

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(
          args, fe::cli::withStampingOptions(fe::cli::withSealOptions({"--motivo", "--sustituye", "--out"})),
          kHelp.c_str(), 1, 1, parsed);
      status >= 0)
    return status;
  const fe::services::CancellationRequest request{"", parsed.positional[0], parsed.option("--motivo"),
                                                  parsed.option("--sustituye")};
  fe::services::checkCancellation(request);
  auto files = fe::cli::sealOptions(parsed);
  if (!files) fe::raise(fe::kind::Exception, "Para firmar la cancelación se necesitan --cer y --key del emisor.");
  const std::string signedRequest = fe::services::signedCancellation(request, *fe::sealing::loadCsd(*files));
  if (const std::string out = parsed.option("--out"); !out.empty()) {
    fe::writeFileAtomically(out, signedRequest);
    std::printf("%s\n", out.c_str());
    return 0;
  }
  const auto settings = fe::cli::stampingSettings(parsed);
  const auto credentials = fe::services::loadCredentials(settings);
  fe::services::HttpTransport transport(settings.transport);
  auto client = fe::services::makeStampingClient(settings, credentials, transport);
  std::printf("%s\n", client->cancel(signedRequest, request.uuid).c_str());
  return 0;
}

const fe::cli::Registration reg{"cancel", "UUID --motivo NN [--sustituye UUID] --cer F --key F [--out F]",
                                "cancela un CFDI timbrado con la solicitud firmada de 2022 (o la escribe con --out)",
                                &run};

}  // namespace
