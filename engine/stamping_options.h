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
    "  --settings F       the settings file whose [stamping] section says which service, its\n"
    "                     address and where the credentials are (default: formatengine.conf beside\n"
    "                     the library; docs/stamping.md). Credentials come from an owner-only file\n"
    "                     or the environment, never from an option.\n"
    "  --service S        ecodex or sifei, instead of the settings' service\n";

// For generate, batch and worker: --stamp (a switch) with the stamping options, and --rules.
inline constexpr const char* kStampSwitchHelp =
    "  --stamp            after sealing, stamp each document through the stamping service (the\n"
    "                     settings' [stamping] section; --service and --settings as in `stamp`) and\n"
    "                     save and print the stamped one. A document the service does not stamp is\n"
    "                     not saved under its name and gets no PDF: sealed, it waits in pendientes/\n"
    "                     beside the output with its TransaccionID for `formatengine stamp --pending`.\n"
    "  --rules M          refuse (default) or warn: what a CFDI 4.0 that breaks a published rule of the\n"
    "                     tax authority gets before it is sealed (default: `rules` in the [validation]\n"
    "                     section of formatengine.conf beside the library). warn saves it all the same\n"
    "                     and reports each broken rule on standard error.\n";

// The session --stamp asks for (nullptr without it), with the settings read and the credentials
// loaded, so that a wrong setting stops the command before any document is made.
std::unique_ptr<engine::StampSession> stampSession(const ParsedArgs& parsed, bool stamp);

// Raises EStampError when the file or its section is missing or wrong.
services::StampingSettings stampingSettings(const ParsedArgs& parsed);

// `base` with the stamping option names added.
std::set<std::string> withStampingOptions(std::set<std::string> base);

}  // namespace fe::cli
