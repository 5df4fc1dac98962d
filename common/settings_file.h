#pragma once
// The product's settings files (`formatengine.conf` beside the library, and the older
// `formatengine-seal.conf`): lines `name = value`, blank lines and lines starting with '#'
// ignored, optionally grouped under `[section]` headers (sealing, stamping, delivery, ...). Keys
// before the first header belong to the section "". Such a file decides what the library does
// with every document and where it finds keys, so it is read with care: a regular file of at
// most 1 MiB that only its owner can change, in a folder that others cannot write into (unless
// the folder is sticky), with each key once per section.
#include "common/secret_text.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe {

inline constexpr size_t kMaxSettingsFileBytes = 1 << 20;

class SettingsFile {
 public:
  // Reads and checks `path`; errors are raised with `errorKind` and name the file and the line.
  // Keys before the first header belong to `firstSection` (an older file without headers is read
  // as one section that way).
  static SettingsFile read(const std::string& path, const char* errorKind, std::string_view firstSection = "");
  // As read, for a file of credentials: its text is read into wiped memory, no copy of a line is
  // made while parsing, and the values are wiped when the SettingsFile goes away.
  static SettingsFile readSecret(const std::string& path, const char* errorKind);

  SettingsFile() = default;
  SettingsFile(const SettingsFile&) = default;
  SettingsFile(SettingsFile&&) = default;
  SettingsFile& operator=(const SettingsFile&) = default;
  SettingsFile& operator=(SettingsFile&&) = default;
  ~SettingsFile();

  const std::string& path() const { return path_; }
  bool hasSection(std::string_view section) const;
  std::vector<std::string> sections() const;
  // The keys of a section in the order they appear.
  std::vector<std::string> keys(std::string_view section) const;
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // A value as a secret, empty when absent; no other copy of it is made.
  SecretText secretValue(std::string_view section, std::string_view key) const;
  // A value that names a file: relative paths are taken from the settings file's folder.
  std::optional<std::string> pathValue(std::string_view section, std::string_view key) const;
  // The line a key was set on (0 when absent), for errors that point at it.
  int lineOf(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    std::string value;
    int line = 0;
  };
  static SettingsFile parse(std::string_view text, const std::string& path, const char* errorKind,
                            std::string_view firstSection);
  std::string path_;
  std::map<std::string, std::vector<std::pair<std::string, Entry>>, std::less<>> sections_;
  bool secret_ = false;
  const Entry* find(std::string_view section, std::string_view key) const;
};

// Checks that a file the product trusts (settings, certificate, key) is a regular file that no
// one but its owner can change, in a folder that others cannot write into unless it is sticky.
// `what` names the file in the error ("El archivo de configuración").
void checkTrustedFile(const std::string& path, const char* errorKind, std::string_view what);

}  // namespace fe
