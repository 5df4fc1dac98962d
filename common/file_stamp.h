#pragma once
// Size and modification time of a file: what the caches of parsed files (transformation files,
// templates) compare to notice that a file was edited and must be read afresh.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fe {

struct FileStamp {
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

// None when the file cannot be examined (missing, no access).
std::optional<FileStamp> fileStamp(const std::string& path);

}  // namespace fe
