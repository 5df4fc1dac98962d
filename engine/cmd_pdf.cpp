// formatengine pdf: renders an existing CFDI 3.3 or 4.0 XML file into a PDF next to it, as
// GeneraFormatoPDFdeXML does, and prints the PDF's path.
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/render_library.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine pdf XML [--template T] [--addenda XML]\n"
    "  Convierte el XML del CFDI 3.3 o 4.0 en XML-sin-extensión.PDF a su lado e imprime esa ruta. La\n"
    "  plantilla por omisión es la incluida para la versión y el tipo del documento (nómina, pago o\n"
    "  factura). La addenda de un documento 3.3 se lee del mismo XML salvo que --addenda nombre otro\n"
    "  archivo; la de un documento 4.0 siempre viene del documento.\n"
    "  ejemplo: formatengine pdf out/FACTURA.XML\n";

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
                                "convierte un XML de CFDI 3.3 o 4.0 en un PDF a su lado", &run};

}  // namespace
