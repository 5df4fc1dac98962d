#pragma once
// The seal settings file, for hosts that know only the four exports: when it lies beside the
// library, GeneraFormatoPDF seals every document with the CSD it names. Its lines are
// `name = value` (blank lines and lines starting with '#' are ignored):
//   certificate = the .cer file
//   key = the .key file
//   password_file = a file holding the key's password, readable by its owner only
// Relative paths are taken from the settings file's folder.
#include "sealing/credentials.h"

#include <optional>
#include <string>

namespace fe::sealing {

inline constexpr const char* kSealSettingsName = "formatengine-seal.conf";

// The CSD files a settings file names, or nothing when the file does not exist. Throws
// ESealError for a file that lacks a name or names one it should not.
std::optional<CsdFiles> readSealSettings(const std::string& path);

// readSealSettings of the file beside this library (or program).
std::optional<CsdFiles> sealSettingsBesideLibrary();

}  // namespace fe::sealing
