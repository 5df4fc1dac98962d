#include "common/file_stamp.h"

#include <system_error>

namespace fe {

std::optional<FileStamp> fileStamp(const std::string& path) {
  std::error_code timeError, sizeError;
  const auto modified = std::filesystem::last_write_time(path, timeError);
  const auto size = std::filesystem::file_size(path, sizeError);
  if (timeError || sizeError) return std::nullopt;
  return FileStamp{modified, size};
}

}  // namespace fe
