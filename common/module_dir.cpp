#include "common/module_dir.h"

#include "common/exe_dir.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fe {
namespace {

std::string findModuleDir() {
  Dl_info info{};
  // The loader names a shared library as it was asked for it: absolute, or relative to the working
  // folder of that moment ("build/bin/libFormatEngine.so", a relative LD_LIBRARY_PATH). The main
  // program may appear as its bare argv[0], which /proc/self/exe answers better.
  if (dladdr(reinterpret_cast<void*>(&findModuleDir), &info) != 0 && info.dli_fname &&
      std::string_view(info.dli_fname).find('/') != std::string_view::npos) {
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return path.parent_path().string();
  }
  return executableDir();
}

// Resolved while the library is being loaded, before the host can change its working folder and
// make a relative name point elsewhere.
const std::string& loadedModuleDir() {
  static const std::string folder = findModuleDir();
  return folder;
}

__attribute__((constructor)) void resolveModuleDirAtLoad() { loadedModuleDir(); }

}  // namespace

std::string moduleDir() { return loadedModuleDir(); }

}  // namespace fe
