#pragma once
// What the seal and validation tests share: the test CSD, the samples, files in a private temporary
// folder, and running the independent tools (xsltproc, openssl).
#include "sealing/root_attributes.h"
#include "tests/support/run_shell.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fe::test {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(FE_SOURCE_DIR) / "tests/sealing/fixtures";
inline const fs::path kCertificate = kFixtures / "EKU9003173C9.cer";
inline const fs::path kKey = kFixtures / "EKU9003173C9.key";
inline constexpr const char* kPassword = "12345678a";
inline constexpr const char* kCertificateNumber = "30001000000500003416";
inline const fs::path kSamples = fs::path(FE_SOURCE_DIR) / "resources/samples";
inline const fs::path kShippedSat = fs::path(FE_SOURCE_DIR) / "resources/sat";

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes, mode_t mode = 0600) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), mode);
}

// A sample with its Fecha moved into the test certificate's validity, ready to be sealed.
inline std::string sealableSample(const std::string& name) {
  return sealing::setRootAttribute(readBytes(kSamples / name), "Fecha", "2024-06-15T10:00:00", {});
}

// A private folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("fe_seal_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  static int& counter() {
    static int value = 0;
    return value;
  }
  fs::path path_;
};

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace fe::test
