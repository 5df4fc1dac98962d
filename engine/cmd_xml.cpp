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
    "  Builds the CFDI XML (4.0 when record 100 says so in its first segment, 3.3 otherwise) of a\n"
    "  layout file, saves DIR/NAME.XML (defaults: the current folder, the file's base name), prints\n"
    "  the XML text; on failure prints the error text and exits 1.\n"
    "  A layout file that is valid UTF-8 or starts with a UTF-8 byte-order mark is read as UTF-8,\n"
    "  any other as Windows-1252.\n"
    "  A CFDI 4.0 is held to the tax authority's published rules first: one that breaks a rule is not\n"
    "  saved (ERuleError, naming the rule, the line and the segment), unless --rules warn (or\n"
    "  `rules = warn` in the [validation] section of formatengine.conf beside the program).\n"
    "  example: formatengine xml resources/examples/nomina.txt --out out\n";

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
                                "builds the CFDI 3.3 or 4.0 XML of a layout file and saves DIR/NAME.XML", &runXml};

}  // namespace
