#include "catalogs/catalog_location.h"

#include "common/error.h"
#include "common/exe_dir.h"
#include "common/module_dir.h"
#include "common/settings_file.h"
#include "catalogs/catalog_database.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace fe::catalogs {

std::string catalogDatabasePath(const std::string& settingsPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(settingsPath, ec)) {
    const SettingsFile settings = SettingsFile::read(settingsPath, kind::EFileError);
    if (auto chosen = settings.pathValue(kSettingsSection, kSettingsKey); chosen && !chosen->empty()) return *chosen;
  }
  for (const std::string& folder : {moduleDir(), executableDir()}) {
    fs::path candidate = fs::path(folder) / kCatalogDatabaseName;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return (fs::path(moduleDir()) / kCatalogDatabaseName).string();  // its error names where it belongs
}

const SatCatalogs& sharedSatCatalogs() {
  static std::mutex mutex;
  static std::unique_ptr<const SatCatalogs> catalogs;
  std::lock_guard lock(mutex);
  if (!catalogs) {
    const std::string settings = (std::filesystem::path(moduleDir()) / kProductSettingsName).string();
    catalogs = std::make_unique<const SatCatalogs>(readCatalogDatabase(catalogDatabasePath(settings)));
  }
  return *catalogs;
}

}  // namespace fe::catalogs
