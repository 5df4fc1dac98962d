#include "sealing/sat_resources.h"

#include "common/error.h"
#include "common/exe_dir.h"
#include "common/module_dir.h"

#include <filesystem>

namespace fe::sealing {
namespace {

constexpr const char* kFolderName = "sat";

std::string findSatDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& base : {moduleDir(), executableDir()}) {
    fs::path candidate = fs::path(base) / kFolderName;
    if (fs::is_regular_file(candidate / "catalog.xml", ec)) return candidate.string();
  }
  raise(kind::EFileError, "No se encuentra la carpeta \"" + (fs::path(moduleDir()) / kFolderName).string() +
                              "\" con los esquemas y hojas de estilo del SAT; debe instalarse junto a la biblioteca.");
}

}  // namespace

const std::string& satDirectory() {
  static const std::string directory = findSatDirectory();
  return directory;
}

std::string satFile(const std::string& relativePath) {
  return (std::filesystem::path(satDirectory()) / relativePath).string();
}

}  // namespace fe::sealing
