#include "engine/render_library.h"

#include "common/error.h"
#include "engine/library_loader.h"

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
  if (!entry)
    entry = reinterpret_cast<render_abi::Entry>(
        loadLibrarySymbol(render_abi::kLibraryName, render_abi::kEntryName, "No se puede cargar la biblioteca de PDF"));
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
