#include "common/library_settings.h"

#include "common/error.h"
#include "common/module_dir.h"

#include <sys/stat.h>

#include <filesystem>

namespace fe {

bool settingsFilePresent(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::optional<SettingsFile> settingsFileIn(const std::string& folder, const char* errorKind) {
  const std::string current = (std::filesystem::path(folder) / kLibrarySettingsName).string();
  const std::string older = (std::filesystem::path(folder) / kOlderSealSettingsName).string();
  const bool hasCurrent = settingsFilePresent(current), hasOlder = settingsFilePresent(older);
  if (hasCurrent && hasOlder)
    raise(errorKind, "Junto a la biblioteca están \"" + current + "\" y \"" + older +
                         "\"; deje solo uno (el primero, con la sección [sealing] en lugar del segundo).");
  if (hasCurrent) return SettingsFile::read(current, errorKind);
  if (hasOlder) return SettingsFile::read(older, errorKind, "sealing");
  return std::nullopt;
}

std::optional<SettingsFile> librarySettings(const char* errorKind) { return settingsFileIn(moduleDir(), errorKind); }

std::optional<SettingsFile> chosenOrLibrarySettings(const std::string& chosen, const char* errorKind) {
  if (!chosen.empty()) return SettingsFile::read(chosen, errorKind);
  return librarySettings(errorKind);
}

}  // namespace fe
