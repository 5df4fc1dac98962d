// formatengine cadena XML: prints a CFDI's cadena original, for users who debug their seals.
#include "common/file_reading.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "sealing/cadena_original.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine cadena XML\n"
    "  Imprime la cadena original de un CFDI 3.3 o 4.0, hecha con la hoja de estilo del SAT para\n"
    "  su versión: el texto que firma el sello (Sello).\n"
    "  ejemplo: formatengine cadena resources/samples/cfdi40_factura.xml\n";

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, {}, kHelp, 1, 1, parsed); status >= 0) return status;
  const std::string& path = parsed.positional[0];
  const std::string cadena = fe::sealing::cadenaOriginalOfText(fe::readWholeFile(path), path);
  std::fwrite(cadena.data(), 1, cadena.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

const fe::cli::Registration reg{"cadena", "XML", "imprime la cadena original de un CFDI", &run};

}  // namespace
