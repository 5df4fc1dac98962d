#pragma once
// What stamp, cancel and status share: the settings file (--settings F, by default
// formatengine.conf beside the library) read for its [stamping] section, with --service
// overriding the service it names.
#include "engine/cli_args.h"
#include "engine/stamp_step.h"
#include "services/stamping_settings.h"

#include <memory>
#include <set>
#include <string>

namespace fe::cli {

inline const std::set<std::string> kStampingOptionNames = {"--settings", "--service"};
inline constexpr const char* kStampingOptionsHelp =
    "  --settings F       el archivo de configuración cuya sección [stamping] dice qué servicio, su\n"
    "                     dirección y dónde están las credenciales (por omisión: formatengine.conf junto\n"
    "                     a la biblioteca; docs/stamping.md). Las credenciales vienen de un archivo que\n"
    "                     solo su dueño puede leer o del entorno, nunca de una opción.\n"
    "  --service S        ecodex o sifei, en lugar del servicio de la configuración\n";

// For generate, batch and worker: --stamp (a switch) with the stamping options, and --rules.
inline constexpr const char* kStampSwitchHelp =
    "  --stamp            después de sellar, timbra cada documento con el servicio de timbrado (la\n"
    "                     sección [stamping] de la configuración; --service y --settings como en `stamp`)\n"
    "                     y guarda e imprime el timbrado. Un documento que el servicio no timbra no se\n"
    "                     guarda con su nombre ni tiene PDF: sellado, espera en pendientes/ junto a la\n"
    "                     salida con su TransaccionID para `formatengine stamp --pending`.\n"
    "  --rules M          refuse (por omisión) o warn: qué recibe, antes de sellarse, un CFDI 4.0 que no\n"
    "                     cumple una regla publicada del SAT (por omisión: `rules` en la sección\n"
    "                     [validation] de formatengine.conf junto a la biblioteca). warn lo guarda de\n"
    "                     todos modos e informa cada regla incumplida en la salida de errores.\n";

// The session --stamp asks for (nullptr without it), with the settings read and the credentials
// loaded, so that a wrong setting stops the command before any document is made.
std::unique_ptr<engine::StampSession> stampSession(const ParsedArgs& parsed, bool stamp);

// Raises EStampError when the file or its section is missing or wrong.
services::StampingSettings stampingSettings(const ParsedArgs& parsed);

// `base` with the stamping option names added.
std::set<std::string> withStampingOptions(std::set<std::string> base);

}  // namespace fe::cli
