#pragma once
// A private, empty folder of the test's own under the system's temporary folder, removed with
// everything in it when the object goes, also when an ASSERT ends the test early.
#include <filesystem>
#include <string>

namespace fe::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // The path as text, for calls that take a string.
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace fe::test
