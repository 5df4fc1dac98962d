// formatengine xml LAYOUT [--out DIR] [--name NAME] [--encoding utf-8|cp1252]
// Runs the layout-to-XML path on a layout file and saves DIR/NAME.XML.
#include "common/encoding.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/format_engine_calls.h"
#include "engine/rules_step.h"
#include "generator/generator_module.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* kHelp =
    "formatengine xml LAYOUT [--out DIR] [--name NAME] [--encoding utf-8|cp1252] [--rules refuse|warn]\n"
    "  Construye el XML del CFDI (4.0 cuando el registro 100 lo dice en su primer segmento, si no 3.3)\n"
    "  de un archivo de layout, guarda DIR/NAME.XML (por omisión: la carpeta actual, el nombre base del\n"
    "  archivo) e imprime el texto XML; si falla, imprime el texto del error y sale con 1.\n"
    "  Un archivo de layout que es UTF-8 válido o empieza con la marca de orden de bytes de UTF-8 se lee\n"
    "  como UTF-8; cualquier otro, como Windows-1252.\n"
    "  Un CFDI 4.0 se somete primero a las reglas publicadas por el SAT: uno que no cumple una regla no\n"
    "  se guarda (ERuleError, nombrando la regla, la línea y el segmento), salvo con --rules warn (o\n"
    "  `rules = warn` en la sección [validation] de formatengine.conf junto al programa).\n"
    "  ejemplo: formatengine xml resources/examples/nomina.txt --out out\n";

int runXml(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, {"--out", "--name", "--encoding", "--rules"}, kHelp, 1, 1, parsed); status >= 0)
    return status;
  const std::string& layoutPath = parsed.positional[0];
  std::string name = parsed.option("--name", std::filesystem::path(layoutPath).stem().string());
  const std::string layout = fe::cli::readLayoutFile(layoutPath, parsed.option("--encoding"));

  const std::string rules = parsed.option("--rules");
  if (!rules.empty()) fe::engine::rulesMode(rules);  // a wrong value stops the command at once
  fe::generator::TDataModuleGeneraCFDI33 generator;
  fe::engine::attachRulesStep(generator, layout, rules);
  bool ok = false;
  const std::string result = generator.GeneraXMLyPDF(layout, "", parsed.option("--out", "."), name, &ok);
  // The generator's texts are Windows-1252; the terminal and pipes here speak UTF-8.
  const std::string shown = fe::cp1252ToUtf8(result);
  std::fprintf(ok ? stdout : stderr, "%s\n", shown.c_str());
  return ok ? 0 : 1;
}

const fe::cli::Registration reg{"xml", "LAYOUT [--out DIR] [--name NAME] [--encoding utf-8|cp1252]",
                                "construye el XML del CFDI 3.3 o 4.0 de un archivo de layout y guarda DIR/NAME.XML",
                                &runXml};

}  // namespace
