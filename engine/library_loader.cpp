#include "engine/library_loader.h"

#include "common/error.h"
#include "common/module_dir.h"
#include "engine/library_abi.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace fe::engine {

void* loadLibrarySymbol(const char* library, const char* symbol, const std::string& failure) {
  // Only the file beside us, by its absolute path: a bare name would let the loader search
  // LD_LIBRARY_PATH, where an empty element means the current folder, and run another program's
  // library of that name. Lazy binding: a command needs few of a library's symbols.
  const std::string besideUs = (std::filesystem::path(moduleDir()) / library).string();
  void* handle = dlopen(besideUs.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) fe::raise(fe::kind::EFileError, failure + ": " + dlerror());
  // Checked before anything of the library is used: objects of another layout must never cross.
  const auto* abi = static_cast<const unsigned*>(dlsym(handle, kLibraryAbiSymbol));
  if (!abi || *abi != kLibraryAbi)
    fe::raise(fe::kind::EFileError,
              failure + ": " + besideUs + " es de otra versión de FormatEngine (" +
                  (abi ? "interfaz " + std::to_string(*abi) : std::string("sin número de interfaz")) +
                  ", este programa usa la " + std::to_string(kLibraryAbi) +
                  "); instale la biblioteca que acompaña a este programa.");
  void* address = dlsym(handle, symbol);
  if (!address) fe::raise(fe::kind::EFileError, failure + ": " + besideUs + " no tiene " + symbol);
  return address;
}

}  // namespace fe::engine
