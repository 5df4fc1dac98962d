#pragma once
// What stamp, cancel and status share: the settings file (--settings F, by default
// formatengine.conf beside the library) read for its [stamping] section, with --service
// overriding the service it names.
#include "engine/cli_args.h"
#include "services/stamping_settings.h"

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

// Raises EStampError when the file or its section is missing or wrong.
services::StampingSettings stampingSettings(const ParsedArgs& parsed);

// `base` with the stamping option names added.
std::set<std::string> withStampingOptions(std::set<std::string> base);

}  // namespace fe::cli
