#include "sealing/seal_settings.h"

#include "common/error.h"
#include "common/library_settings.h"
#include "sealing/seal_error.h"

#include <algorithm>
#include <array>

namespace fe::sealing {

std::optional<CsdFiles> sealFilesFrom(const SettingsFile& settings) {
  if (!settings.hasSection(kSealSettingsSection)) return std::nullopt;
  static constexpr std::array<const char*, 3> kKeys = {"certificate", "key", "password_file"};
  for (const std::string& name : settings.keys(kSealSettingsSection))
    if (std::find(kKeys.begin(), kKeys.end(), name) == kKeys.end())
      raise(kind::ESealError, "La línea " + std::to_string(settings.lineOf(kSealSettingsSection, name)) + " de \"" +
                                  settings.path() + "\" no es certificate=, key= ni password_file=.");
  CsdFiles files;
  for (auto [name, target] : {std::pair{kKeys[0], &files.certificatePath}, std::pair{kKeys[1], &files.keyPath},
                              std::pair{kKeys[2], &files.passwordPath}}) {
    auto path = settings.pathValue(kSealSettingsSection, name);
    if (!path || path->empty())
      raise(kind::ESealError, "El archivo de sellado \"" + settings.path() + "\" no indica " + name + "=.");
    *target = *path;
  }
  files.passwordShownAs = "El archivo de contraseña que indica password_file en la línea " +
                          std::to_string(settings.lineOf(kSealSettingsSection, kKeys[2])) + " de \"" + settings.path() +
                          "\"";
  return files;
}

std::optional<CsdFiles> readSealSettings(const std::string& path) {
  if (!settingsFilePresent(path)) return std::nullopt;
  return sealFilesFrom(SettingsFile::read(path, kind::ESealError, kSealSettingsSection));
}

std::optional<CsdFiles> sealSettingsBesideLibrary() {
  auto settings = librarySettings(kind::ESealError);
  return settings ? sealFilesFrom(*settings) : std::nullopt;
}

}  // namespace fe::sealing
