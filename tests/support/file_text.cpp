#include "tests/support/file_text.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace fe::test {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  writeFile(path, bytes);
  ::chmod(path.c_str(), mode);
}

}  // namespace fe::test
