#pragma once
// The seal options that `seal`, `generate` and `batch` share: --cer F --key F, with the
// password from --password-file F or from FORMATENGINE_CSD_PASSWORD. There is deliberately no
// option that takes the password itself: it would show in the process list and shell history.
#include "engine/cli_args.h"
#include "sealing/credentials.h"

#include <optional>
#include <set>
#include <string>

namespace fe::cli {

inline const std::set<std::string> kSealOptionNames = {"--cer", "--key", "--password-file"};

inline constexpr const char* kSealOptionsHelp =
    "  --cer F --key F    sella con este certificado de CSD (.cer) y su llave privada (.key); la contraseña\n"
    "                     de la llave se lee de --password-file F (la primera línea del archivo; solo su\n"
    "                     dueño puede leerlo) o de la variable de entorno FORMATENGINE_CSD_PASSWORD\n";

// For the commands that seal every document they make (generate, batch, worker).
inline constexpr const char* kSettingsSealHelp =
    "  Sin --cer, los documentos se sellan con el CSD que nombra el archivo de configuración junto al\n"
    "  programa (formatengine.conf, sección [sealing], o el antiguo formatengine-seal.conf), si lo hay;\n"
    "  sin ninguno de los dos no se sellan.\n";

// The CSD files the options name, or nothing when no seal option is given. Throws fe::Error
// ("Exception") when --cer or --key comes without the other.
std::optional<sealing::CsdFiles> sealOptions(const ParsedArgs& parsed);

// `base` with the seal option names added.
std::set<std::string> withSealOptions(std::set<std::string> base);

}  // namespace fe::cli
