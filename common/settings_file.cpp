#include "common/settings_file.h"

#include "common/error.h"
#include "common/file_reading.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fe {
namespace {

constexpr std::string_view kWhat = "El archivo de configuración";

// A view, not a copy: the lines of a credentials file hold secrets that must not be left behind in
// freed temporaries.
std::string_view trimmed(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::string quoted(std::string_view what, const std::string& path) { return std::string(what) + " \"" + path + "\""; }

}  // namespace

void checkTrustedFile(const std::string& path, const char* errorKind, std::string_view what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    raise(kind::EFileError, "No se puede leer " + continuingSentence(quoted(what, path)) + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) raise(errorKind, quoted(what, path) + " no es un archivo regular.");
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    raise(errorKind, quoted(what, path) +
                         " lo pueden modificar otros usuarios; quite esos permisos (chmod go-w) antes de usarlo.");
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_IWOTH) && !(folderInfo.st_mode & S_ISVTX))
    raise(errorKind,
          quoted(what, path) + " está en la carpeta \"" + folder +
              "\", en la que cualquier usuario puede reemplazarlo; muévalo o quite ese permiso (chmod o-w).");
}

SettingsFile SettingsFile::read(const std::string& path, const char* errorKind, std::string_view firstSection) {
  checkTrustedFile(path, errorKind, kWhat);
  return parse(readSmallRegularFile(path, kMaxSettingsFileBytes, errorKind, kWhat), path, errorKind, firstSection);
}

SettingsFile SettingsFile::readSecret(const std::string& path, const char* errorKind) {
  checkTrustedFile(path, errorKind, kWhat);
  const SecretText text = readSecretFile(path, kMaxSettingsFileBytes, errorKind, kWhat);
  SettingsFile file = parse(text.view(), path, errorKind, "");
  file.secret_ = true;
  return file;
}

SettingsFile::~SettingsFile() {
  if (!secret_) return;
  for (auto& [section, entries] : sections_)
    for (auto& [name, entry] : entries) wipeString(entry.value);
}

SettingsFile SettingsFile::parse(std::string_view text, const std::string& path, const char* errorKind,
                                 std::string_view firstSection) {
  SettingsFile file;
  file.path_ = path;
  std::string section(firstSection);
  // Room for every line up front: a vector that grows would leave copies of short values behind.
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  auto sectionEntries = [&](const std::string& name) -> std::vector<std::pair<std::string, Entry>>& {
    auto& entries = file.sections_[name];
    entries.reserve(lines);
    return entries;
  };
  sectionEntries(section);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    auto where = [&] { return "La línea " + std::to_string(number) + " de \"" + path + "\""; };
    if (line.front() == '[') {
      if (line.back() != ']') raise(errorKind, where() + " abre una sección sin cerrarla con \"]\".");
      section = std::string(trimmed(line.substr(1, line.size() - 2)));
      if (file.sections_.count(section) && !file.sections_[section].empty())
        raise(errorKind, where() + " repite la sección [" + section + "].");
      sectionEntries(section);
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) raise(errorKind, where() + " no tiene la forma nombre = valor.");
    std::string name(trimmed(line.substr(0, equals)));
    if (name.empty()) raise(errorKind, where() + " no tiene nombre antes de \"=\".");
    if (const Entry* earlier = file.find(section, name))
      raise(errorKind,
            where() + " repite \"" + name + "\", ya dado en la línea " + std::to_string(earlier->line) + ".");
    auto& entries = file.sections_[section];
    entries.emplace_back(std::move(name), Entry{});
    entries.back().second.value.assign(trimmed(line.substr(equals + 1)));
    entries.back().second.line = number;
  }
  return file;
}

const SettingsFile::Entry* SettingsFile::find(std::string_view section, std::string_view key) const {
  auto found = sections_.find(section);
  if (found == sections_.end()) return nullptr;
  for (const auto& [name, entry] : found->second)
    if (name == key) return &entry;
  return nullptr;
}

bool SettingsFile::hasSection(std::string_view section) const {
  auto found = sections_.find(section);
  return found != sections_.end() && (!section.empty() || !found->second.empty());
}

std::vector<std::string> SettingsFile::sections() const {
  std::vector<std::string> names;
  for (const auto& [name, entries] : sections_)
    if (hasSection(name)) names.push_back(name);
  return names;
}

std::vector<std::string> SettingsFile::keys(std::string_view section) const {
  std::vector<std::string> names;
  if (auto found = sections_.find(section); found != sections_.end())
    for (const auto& [name, entry] : found->second) names.push_back(name);
  return names;
}

std::optional<std::string> SettingsFile::value(std::string_view section, std::string_view key) const {
  if (const Entry* entry = find(section, key)) return entry->value;
  return std::nullopt;
}

SecretText SettingsFile::secretValue(std::string_view section, std::string_view key) const {
  const Entry* entry = find(section, key);
  return entry ? SecretText(std::string_view(entry->value)) : SecretText();
}

std::optional<std::string> SettingsFile::pathValue(std::string_view section, std::string_view key) const {
  auto text = value(section, key);
  if (!text || text->empty()) return text;
  return (std::filesystem::path(path_).parent_path() / *text).string();  // an absolute value replaces the folder
}

int SettingsFile::lineOf(std::string_view section, std::string_view key) const {
  const Entry* entry = find(section, key);
  return entry ? entry->line : 0;
}

}  // namespace fe
