#include "engine/stamping_options.h"

#include "common/error.h"
#include "common/library_settings.h"
#include "services/service_error.h"

namespace fe::cli {

services::StampingSettings stampingSettings(const ParsedArgs& parsed) {
  const std::optional<SettingsFile> file = chosenOrLibrarySettings(parsed.option("--settings"), kind::EStampError);
  if (!file)
    raise(kind::EStampError, std::string("No hay archivo de configuración: ni --settings ni ") + kLibrarySettingsName +
                                 " junto a la biblioteca.");
  services::StampingSettings settings = services::readStampingSettings(*file);
  if (const std::string service = parsed.option("--service"); !service.empty())
    settings.service = services::parseServiceKind(service, "--service");
  return settings;
}

std::unique_ptr<engine::StampSession> stampSession(const ParsedArgs& parsed, bool stamp) {
  if (!stamp) {
    if (!parsed.option("--service").empty())
      raise(kind::EStampError, "--service solo tiene sentido con --stamp.");
    return nullptr;
  }
  return std::make_unique<engine::StampSession>(stampingSettings(parsed));
}

std::set<std::string> withStampingOptions(std::set<std::string> base) {
  base.insert(kStampingOptionNames.begin(), kStampingOptionNames.end());
  return base;
}

}  // namespace fe::cli
