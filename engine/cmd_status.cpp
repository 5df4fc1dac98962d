// formatengine status XML... [--json] [--settings F]: asks the tax authority's status service
// about stamped CFDI files.
#include "common/error.h"
#include "engine/cli_args.h"
#include "common/file_reading.h"
#include "engine/command_registry.h"
#include "engine/json_text.h"
#include "engine/stamping_options.h"
#include "services/status_client.h"

#include <cstdio>

namespace {

const std::string kHelp =
    std::string(
        "formatengine status XML... [--json] [--settings F]\n"
        "  Consulta al servicio de estado de CFDI del SAT (status_url en la sección [stamping] de la\n"
        "  configuración) cada CFDI timbrado, por su expresión impresa (RFC del emisor y del receptor,\n"
        "  Total, UUID), e imprime Estado (Vigente, Cancelado, No Encontrado), EsCancelable,\n"
        "  EstatusCancelacion y ValidacionEFOS. --json imprime un arreglo JSON, un objeto por archivo.\n"
        "  Estado de salida 0 cuando se pudo consultar cada archivo.\n") +
    "  --settings F       el archivo de configuración (por omisión: formatengine.conf junto a la biblioteca)\n"
    "  ejemplo: formatengine status recibidas/*.xml --json\n";

using Field = std::pair<const char*, std::string>;

std::vector<Field> fieldsOf(const fe::services::CfdiStatus& status) {
  return {{"Estado", status.estado},
          {"EsCancelable", status.esCancelable},
          {"EstatusCancelacion", status.estatusCancelacion},
          {"ValidacionEFOS", status.validacionEfos},
          {"CodigoEstatus", status.codigoEstatus}};
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  const bool json = fe::cli::takeSwitch(rest, "--json");
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(rest, {"--settings"}, kHelp.c_str(), 1, SIZE_MAX, parsed); status >= 0)
    return status;
  const auto settings = fe::cli::stampingSettings(parsed);
  fe::services::HttpTransport transport(settings.transport);
  bool allAsked = true;
  if (json) std::printf("[");
  for (size_t i = 0; i < parsed.positional.size(); ++i) {
    const std::string& path = parsed.positional[i];
    std::vector<Field> fields;
    std::string error;
    try {
      const std::string expression = fe::services::printedExpression(fe::readWholeFile(path), path);
      fields = fieldsOf(fe::services::queryStatus(transport, settings.statusUrl, expression));
    } catch (const fe::Error& e) {
      allAsked = false;
      error = e.kindName() + ": " + e.message();
    }
    if (json) {
      std::printf("%s\n  {\"file\": %s", i ? "," : "", fe::cli::jsonString(path).c_str());
      for (const auto& [name, value] : fields) std::printf(", \"%s\": %s", name, fe::cli::jsonString(value).c_str());
      if (!error.empty()) std::printf(", \"error\": %s", fe::cli::jsonString(error).c_str());
      std::printf("}");
    } else if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    } else {
      std::printf("%s:", path.c_str());
      for (const auto& [name, value] : fields) std::printf(" %s=%s", name, value.empty() ? "-" : value.c_str());
      std::printf("\n");
    }
  }
  if (json) std::printf("\n]\n");
  return allAsked ? 0 : 1;
}

const fe::cli::Registration reg{"status", "XML... [--json] [--settings F]",
                                "consulta al servicio de estado del SAT por CFDI timbrados", &run};

}  // namespace
