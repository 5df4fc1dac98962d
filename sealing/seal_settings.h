#pragma once
// The sealing section of the settings file beside the library (common/library_settings.h), for
// hosts that know only the four exports: when it is there, GeneraFormatoPDF seals every document
// with the CSD it names, and so do the command's generate, batch and worker without --cer. Its
// keys (`[sealing]` in formatengine.conf; the whole of the older formatengine-seal.conf):
//   certificate = the .cer file
//   key = the .key file
//   password_file = a file holding the key's password, readable by its owner only
// Relative paths are taken from the settings file's folder.
#include "common/settings_file.h"
#include "sealing/credentials.h"

#include <optional>
#include <string>

namespace fe::sealing {

inline constexpr const char* kSealSettingsSection = "sealing";

// The CSD files the sealing section names, or nothing when the file has none. Throws ESealError
// for a section that lacks a name or holds an unknown one. The password file's name never shows
// in an error: a password typed where its path belongs would.
std::optional<CsdFiles> sealFilesFrom(const SettingsFile& settings);

// sealFilesFrom a file in the older form (the sealing keys without a header), or nothing when no
// file is there.
std::optional<CsdFiles> readSealSettings(const std::string& path);

// sealFilesFrom the settings file beside this library (or program), or nothing when there is none.
std::optional<CsdFiles> sealSettingsBesideLibrary();

}  // namespace fe::sealing
