#include "engine/library_loader.h"

#include "common/error.h"
#include "common/module_dir.h"

#include <dlfcn.h>

#include <filesystem>

namespace fe::engine {

void* loadLibrarySymbol(const char* library, const char* symbol, const std::string& failure) {
  // Only the file beside us, by its absolute path: a bare name would let the loader search
  // LD_LIBRARY_PATH, where an empty element means the current folder, and run another program's
  // library of that name. Lazy binding: a command needs few of a library's symbols.
  const std::string besideUs = (std::filesystem::path(moduleDir()) / library).string();
  void* handle = dlopen(besideUs.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) fe::raise(fe::kind::EFileError, failure + ": " + dlerror());
  void* address = dlsym(handle, symbol);
  if (!address) fe::raise(fe::kind::EFileError, failure + ": " + besideUs + " no tiene " + symbol);
  return address;
}

}  // namespace fe::engine
