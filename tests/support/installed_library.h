#pragma once
// A copy of libFormatEngine.so in a folder of its own, with the tax authority's files and the
// catalogue database beside it as an installation has them, so that a settings file a test writes
// there is that library's own.
#include <filesystem>

namespace fe::test {

inline void installLibrary(const std::filesystem::path& folder, const std::filesystem::path& engineLibrary) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  fs::copy_file(engineLibrary, folder / "libFormatEngine.so");
  for (const char* shared : {"sat", "sat_catalogs.db"}) fs::create_symlink(fs::path(FE_BIN_DIR) / shared, folder / shared);
}

}  // namespace fe::test
