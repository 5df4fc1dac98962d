#pragma once
// Loading one of the libraries the formatengine command keeps beside itself and opens only when a
// command needs it (render_library.h, command_library.h).
#include <string>

namespace fe::engine {

// The address of `symbol` in `library`, looked for beside the program (or library) that holds this
// code, then wherever the system's loader looks, for an installation that keeps it elsewhere. The
// library stays loaded for the rest of the process. A library or symbol that cannot be found is an
// EFileError starting with `failure`.
void* loadLibrarySymbol(const char* library, const char* symbol, const std::string& failure);

}  // namespace fe::engine
