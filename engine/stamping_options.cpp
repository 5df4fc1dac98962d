#include "engine/stamping_options.h"

#include "common/module_dir.h"
#include "common/settings_file.h"
#include "services/service_error.h"


namespace fe::cli {

services::StampingSettings stampingSettings(const ParsedArgs& parsed) {
  const std::string path = parsed.option("--settings", moduleDir() + "/formatengine.conf");
  services::StampingSettings settings =
      services::readStampingSettings(SettingsFile::read(path, kind::EStampError));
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
