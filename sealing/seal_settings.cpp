#include "sealing/seal_settings.h"

#include "common/error.h"
#include "common/module_dir.h"
#include "sealing/libxml_document.h"
#include "sealing/seal_error.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace fe::sealing {
namespace {

std::string trimmed(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::optional<CsdFiles> readSealSettings(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::istringstream lines(readWholeFile(path));
  std::map<std::string, std::string> values;
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    size_t equals = text.find('=');
    std::string name = equals == std::string::npos ? "" : trimmed(text.substr(0, equals));
    if (name != "certificate" && name != "key" && name != "password_file")
      raise(kind::ESealError,
            "La linea " + std::to_string(number) + " de \"" + path + "\" no es certificate=, key= ni password_file=.");
    values[name] = trimmed(text.substr(equals + 1));
  }
  const fs::path folder = fs::path(path).parent_path();
  CsdFiles files;
  for (auto [name, target] : {std::pair{"certificate", &files.certificatePath}, std::pair{"key", &files.keyPath},
                              std::pair{"password_file", &files.passwordPath}}) {
    auto found = values.find(name);
    if (found == values.end() || found->second.empty())
      raise(kind::ESealError, "El archivo de sellado \"" + path + "\" no indica " + name + "=.");
    *target = (folder / found->second).string();  // an absolute value replaces the folder
  }
  return files;
}

std::optional<CsdFiles> sealSettingsBesideLibrary() {
  return readSealSettings((std::filesystem::path(moduleDir()) / kSealSettingsName).string());
}

}  // namespace fe::sealing
