#include "common/module_dir.h"

#include "common/exe_dir.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fe {

std::string moduleDir() {
  Dl_info info{};
  // The loader names a shared library by its absolute path; the main program may appear as its
  // bare argv[0], which /proc/self/exe answers better.
  if (dladdr(reinterpret_cast<void*>(&moduleDir), &info) != 0 && info.dli_fname && info.dli_fname[0] == '/') {
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return path.parent_path().string();
  }
  return executableDir();
}

}  // namespace fe
