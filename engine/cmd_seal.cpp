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
        "  Sella un CFDI 3.3 o 4.0: escribe Sello, NoCertificado y Certificado y deja cada otro byte\n"
        "  como estaba. El archivo sellado reemplaza a XML, o va a --out F. No se escribe nada cuando\n"
        "  se rechaza el sello (contraseña incorrecta, una llave que no es la del certificado, un\n"
        "  certificado no vigente en la Fecha del documento o de otro RFC, una e.firma en lugar de un\n"
        "  CSD), ni cuando el CFDI ya está timbrado: su TimbreFiscalDigital certifica el sello que tiene.\n"
        "  --force sella un CFDI timbrado de todos modos. Una Fecha futura o de más de 72 horas (que\n"
        "  ningún servicio de timbrado acepta) se sella con un aviso en la salida de errores.\n") +
    fe::cli::kSealOptionsHelp +
    "  ejemplo: FORMATENGINE_CSD_PASSWORD=... formatengine seal doc.xml --cer csd.cer --key csd.key\n";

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
                                "sella un CFDI con un CSD (Sello, NoCertificado, Certificado)", &run};

}  // namespace
