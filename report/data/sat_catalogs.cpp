#include "report/data/sat_catalogs.h"

#include "common/cfdi_versions.h"
#include "common/error.h"

#include <map>
#include <utility>

namespace fe::report {
namespace {

using Catalogs = std::map<std::string, std::vector<CatalogEntry>, std::less<>>;

const Catalogs& builtInCatalogs() {
  static const Catalogs catalogs = [] {
    Catalogs all;
    for (const CatalogFile& file : embeddedCatalogFiles()) all[file.name] = parseCatalog(file.name, file.text);
    return all;
  }();
  return catalogs;
}

std::vector<std::string_view> splitBars(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', start)) {
    parts.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  parts.push_back(line.substr(start));
  return parts;
}

}  // namespace

std::vector<CatalogEntry> parseCatalog(std::string_view name, std::string_view text) {
  std::vector<CatalogEntry> entries;
  int lineNo = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto parts = splitBars(line);
    const bool versionOk = parts.size() == 2 || (parts.size() == 3 && cfdiVersionNumbered(parts[2]));
    if (!versionOk || parts[0].empty() || parts[1].empty())
      fe::raise(fe::kind::Exception, fe::format("Catálogo %.*s, línea %d: se espera \"clave|descripción\" o "
                                                "\"clave|descripción|versión\" (%s)",
                                                static_cast<int>(name.size()), name.data(), lineNo,
                                                cfdiVersionList(" o ").c_str()));
    entries.push_back({std::string(parts[0]), std::string(parts[1]), parts.size() == 3 ? std::string(parts[2]) : ""});
  }
  return entries;
}

std::optional<std::string> catalogDescription(std::string_view catalog, std::string_view code,
                                              std::string_view cfdiVersion) {
  const Catalogs& catalogs = builtInCatalogs();
  const auto it = catalogs.find(catalog);
  if (it == catalogs.end()) return std::nullopt;
  for (const CatalogEntry& entry : it->second)
    if (entry.code == code && (entry.onlyVersion.empty() || entry.onlyVersion == cfdiVersion)) return entry.description;
  return std::nullopt;
}

}  // namespace fe::report
