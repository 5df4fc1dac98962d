#pragma once
// Loading one of the libraries the formatengine command keeps beside itself and opens only when a
// command needs it (render_library.h, command_library.h).
#include <string>

namespace fe::engine {

// The address of `symbol` in `library`, the file of that name beside the program (or library)
// that holds this code, and nowhere else. The library stays loaded for the rest of the process. A
// library or symbol that cannot be found is an EFileError starting with `failure`; so is a library
// of another build, whose FormatEngineLibraryAbi differs from ours or is missing (library_abi.h).
void* loadLibrarySymbol(const char* library, const char* symbol, const std::string& failure);

}  // namespace fe::engine
