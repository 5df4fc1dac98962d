#include "engine/render_library.h"

#include "common/error.h"
#include "common/module_dir.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>

namespace fe::engine {
namespace {

// Loaded once per process and never unloaded: the rendering libraries keep process-wide caches
// (fonts, types) that must outlive every document.
render_abi::Entry loadEntry() {
  static std::mutex mutex;
  static render_abi::Entry entry = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (entry) return entry;
  // Beside the library (or program) that holds this code; then wherever the system's loader looks,
  // for an installation that keeps it elsewhere. Lazy binding: a document needs few of the symbols.
  const std::string besideUs = (std::filesystem::path(moduleDir()) / render_abi::kLibraryName).string();
  void* handle = dlopen(besideUs.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const std::string firstError = dlerror();
    handle = dlopen(render_abi::kLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) fe::raise(fe::kind::EFileError, "No se puede cargar la biblioteca de PDF: " + firstError);
  }
  entry = reinterpret_cast<render_abi::Entry>(dlsym(handle, render_abi::kEntryName));
  if (!entry)
    fe::raise(fe::kind::EFileError,
              std::string("La biblioteca de PDF no tiene ") + render_abi::kEntryName + ": " + besideUs);
  return entry;
}

}  // namespace

std::string renderCfdiPdf(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName,
                          const std::string& hostFolder) {
  render_abi::Outcome outcome;
  loadEntry()({addendaSource, xmlPath, templateName, hostFolder}, outcome);
  switch (outcome.failure) {
    case render_abi::Failure::None:
      return outcome.pdfPath;
    case render_abi::Failure::Error:
      throw fe::Error(outcome.errorKind, outcome.errorMessage);
    case render_abi::Failure::OutOfMemory:
      throw std::bad_alloc();
    case render_abi::Failure::Other:
      break;
  }
  throw std::runtime_error(outcome.errorMessage);
}

}  // namespace fe::engine
