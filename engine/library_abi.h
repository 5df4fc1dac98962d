#pragma once
// The version of what crosses between the formatengine command and the libraries it loads lazily
// (render_library.h, command_library.h): C++ objects (std::string, std::vector, fe::cli::Command),
// whose layout only the same build guarantees. Each such library exports kLibraryAbiSymbol, an
// unsigned holding the FE_LIBRARY_ABI it was compiled with; the loader refuses a library whose
// number differs (library_loader.h), so a stale library beside a newer program is an error, never
// undefined behaviour.
//
// FE_LIBRARY_ABI comes from engine/CMakeLists.txt: a hash of the compiler's version and of the
// headers that describe what crosses, so it changes by itself whenever they do.

namespace fe::engine {

#ifndef FE_LIBRARY_ABI
#error "FE_LIBRARY_ABI must be defined by the build (engine/CMakeLists.txt)"
#endif
inline constexpr unsigned kLibraryAbi = FE_LIBRARY_ABI;

inline constexpr const char* kLibraryAbiSymbol = "FormatEngineLibraryAbi";

}  // namespace fe::engine

// Defines the exported number in a lazily loaded library; one use per library.
#define FE_EXPORT_LIBRARY_ABI \
  extern "C" __attribute__((visibility("default"))) const unsigned FormatEngineLibraryAbi = fe::engine::kLibraryAbi;
