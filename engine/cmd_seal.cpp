// formatengine seal XML --cer F --key F [--password-file F] [--out F] [--force]: seals a CFDI file.
#include "common/atomic_file.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "engine/cli_args.h"
#include "engine/command_registry.h"
#include "engine/seal_options.h"
#include "sealing/seal_document.h"

#include <algorithm>
#include <cstdio>

namespace {

const std::string kHelp =
    std::string(
        "formatengine seal XML --cer F --key F [--password-file F] [--out F] [--force]\n"
        "  Seals a CFDI 3.3 or 4.0 file: writes Sello, NoCertificado and Certificado and leaves every\n"
        "  other byte as it was. The sealed file replaces XML, or goes to --out F. Nothing is written\n"
        "  when the seal is refused (wrong password, a key that is not the certificate's, a certificate\n"
        "  not valid at the document's Fecha or of another RFC, an e.firma instead of a CSD), and when\n"
        "  the CFDI is already stamped: its TimbreFiscalDigital certifies the seal it has. --force seals\n"
        "  a stamped CFDI all the same. A Fecha in the future or more than 72 hours old (which no\n"
        "  stamping service takes) is sealed with a warning on standard error.\n") +
    fe::cli::kSealOptionsHelp +
    "  example: FORMATENGINE_CSD_PASSWORD=... formatengine seal doc.xml --cer csd.cer --key csd.key\n";

int run(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  const bool force = std::erase(args, "--force") > 0;  // the one option without a value
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(args, fe::cli::withSealOptions({"--out"}), kHelp.c_str(), 1, 1, parsed);
      status >= 0)
    return status;
  auto files = fe::cli::sealOptions(parsed);
  if (!files) fe::raise(fe::kind::Exception, "Para sellar se necesitan --cer y --key.");
  const std::string& path = parsed.positional[0];
  const std::string target = parsed.option("--out", path);
  auto csd = fe::sealing::loadCsd(*files);
  fe::writeFileAtomically(target, fe::sealing::sealXmlText(fe::readWholeFile(path), *csd, path, force));
  std::printf("%s\n", target.c_str());
  return 0;
}

const fe::cli::Registration reg{"seal", "XML --cer F --key F [--password-file F] [--out F] [--force]",
                                "seals a CFDI file with a CSD (Sello, NoCertificado, Certificado)", &run};

}  // namespace
