// formatengine pdf: renders an existing CFDI 3.3 or 4.0 XML file into a PDF next to it, as
// GeneraFormatoPDFdeXML does, and prints the PDF's path.
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/render_library.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine pdf XML [--template T] [--addenda XML]\n"
    "  Renders the CFDI 3.3 or 4.0 XML file into XML-without-extension.PDF beside it and prints that\n"
    "  path. The template defaults to the bundled one for the document's version and type (payroll,\n"
    "  payment or sales invoice). A 3.3 document's addenda are read from the XML itself unless\n"
    "  --addenda names another file; a 4.0 document's always come from the document.\n"
    "  example: formatengine pdf out/FACTURA.XML\n";

int run(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, {"--template", "--addenda"}, kHelp, 1, 1, parsed); status >= 0)
    return status;
  const std::string xml = parsed.positional[0];
  const std::string pdf = fe::engine::renderCfdiPdf(parsed.option("--addenda", xml), xml, parsed.option("--template"));
  if (pdf.empty()) {
    std::fprintf(stderr, "formatengine pdf: no existe el archivo XML \"%s\"\n", xml.c_str());
    return 1;
  }
  std::printf("%s\n", pdf.c_str());
  return 0;
}

const fe::cli::Registration reg{"pdf", "XML [--template T] [--addenda XML]",
                                "render a CFDI 3.3 or 4.0 XML file into a PDF beside it", &run};

}  // namespace
