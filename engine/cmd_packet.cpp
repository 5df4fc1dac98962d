// formatengine packet XML [--xtr FILE]: prints the data packet a transformation makes of a CFDI
// file, for anyone debugging a transformation file or a template's empty fields.
#include "common/cfdi_versions.h"
#include "common/error.h"
#include "common/exe_dir.h"
#include "common/file_reading.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "report/data/cfdi_report_data.h"
#include "report/data/data_packet.h"
#include "report/data/transformation.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

// Without --xtr the main transformation beside this program is used: that of the version whose
// Version="…" the head of the document holds, the 3.3 one when none does (this command is for
// debugging, and reads what it is given as far as it can).
std::string defaultTransformation(const std::string& xmlPath) {
  // A file that cannot be read here fails with its own message when the packet is made.
  fe::RegularFileReader in(xmlPath, std::numeric_limits<size_t>::max());
  std::string head;
  if (in.fault() == fe::RegularFileReader::Fault::none) in.readUpTo(head, 4096);
  const fe::CfdiVersion* version = &fe::kCfdi33;
  for (const fe::CfdiVersion& row : fe::kCfdiVersions)
    if (head.find("Version=\"" + std::string(row.version) + "\"") != std::string::npos) version = &row;
  return fe::report::transformationPath(fe::executableDir(), version->mainTransformation);
}

const char* kHelp =
    "formatengine packet XML [--xtr FILE]\n"
    "  Aplica un archivo de transformación a un XML de CFDI e imprime el paquete de datos que produce\n"
    "  (las filas y los campos de los datasets), para quien depura un formato. La transformación por\n"
    "  omisión es la principal de 3.3 junto al ejecutable (la de 4.0 para un CFDI 4.0).\n"
    "  ejemplo: formatengine packet out/FACTURA.XML --xtr build/bin/AdendaNimbosys.xtr\n";

int runPacket(const std::vector<std::string>& args) {
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, {"--xtr"}, kHelp, 1, 1, parsed); status >= 0) return status;
  const std::string& xml = parsed.positional[0];
  std::string xtr = parsed.option("--xtr");
  if (xtr.empty()) xtr = defaultTransformation(xml);
  auto packet = fe::report::Transformation::fromFile(xtr).run(xml);
  std::string text = fe::report::packetToText(*packet);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

const fe::cli::Registration reg{"packet", "XML [--xtr FILE]",
                                "imprime el paquete de datos que un archivo de transformación hace de un XML de CFDI",
                                &runPacket};

}  // namespace
