#include "sealing/sat_resources.h"

#include "common/error.h"
#include "common/exe_dir.h"
#include "common/module_dir.h"

#include <libxml/parser.h>

#include <filesystem>
#include <mutex>
#include <string_view>

namespace fe::sealing {
namespace {

constexpr std::string_view kSatSite = "http://www.sat.gob.mx/";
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

xmlExternalEntityLoader defaultLoader = nullptr;

bool isNetworkAddress(std::string_view url) {
  auto colon = url.find("://");
  return colon != std::string_view::npos && url.substr(0, colon) != "file";
}

// Published addresses become local files; other network addresses are refused, so that nothing
// a document names is ever fetched.
xmlParserInputPtr offlineLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (url) {
    std::string_view address(url);
    if (address.substr(0, kSatSite.size()) == kSatSite) {
      std::string local = satFile("www.sat.gob.mx/" + std::string(address.substr(kSatSite.size())));
      return defaultLoader(local.c_str(), id, context);
    }
    if (isNetworkAddress(address)) return nullptr;  // libxml2 reports the entity it could not load
  }
  return defaultLoader(url, id, context);
}

}  // namespace

const std::string& satDirectory() {
  static const std::string directory = findSatDirectory();
  return directory;
}

std::string satFile(const std::string& relativePath) {
  return (std::filesystem::path(satDirectory()) / relativePath).string();
}

void useOfflineSatResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(offlineLoader);
  });
}

}  // namespace fe::sealing
