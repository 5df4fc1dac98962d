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
    "  --cer F --key F    seal with this CSD certificate (.cer) and private key (.key); the key's\n"
    "                     password is read from --password-file F (the file's first line; only its\n"
    "                     owner may read it) or from the environment variable FORMATENGINE_CSD_PASSWORD\n";

// For the commands that seal every document they make (generate, batch, worker).
inline constexpr const char* kSettingsSealHelp =
    "  Without --cer, documents are sealed with the CSD that the settings file beside the program\n"
    "  names (formatengine.conf, section [sealing], or the older formatengine-seal.conf), when there\n"
    "  is one; without either they are not sealed.\n";

// The CSD files the options name, or nothing when no seal option is given. Throws fe::Error
// ("Exception") when --cer or --key comes without the other.
std::optional<sealing::CsdFiles> sealOptions(const ParsedArgs& parsed);

// `base` with the seal option names added.
std::set<std::string> withSealOptions(std::set<std::string> base);

}  // namespace fe::cli
