// The four C exports of libFormatEngine.so. Each result lives in a per-thread slot of its own
// export, so it stays valid until the same thread calls the same export again.
#include "FormatEngine.h"

#include "engine/boundary_text.h"
#include "engine/format_engine_calls.h"

#include <string>
#include <string_view>

#define FE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string_view arg(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Runs `work` and stores its text in `slot`; any failure becomes the boundary error text.
template <class Work>
const char* deliver(std::string& slot, Work&& work) noexcept {
  try {
    slot = work();
    return slot.c_str();
  } catch (...) {
    try {
      slot = fe::engine::boundaryErrorTextOfCurrentException();
      return slot.c_str();
    } catch (...) {
      return fe::engine::kOutOfMemoryText;
    }
  }
}

}  // namespace

FE_EXPORT const char* FE_CALL GeneraFormatoPDF(const char* layoutText, const char* templatePath,
                                               const char* outputDirectory, const char* documentName) {
  thread_local std::string slot;
  return deliver(slot, [&] {
    return fe::engine::generaFormatoPDF(arg(layoutText), arg(templatePath), arg(outputDirectory), arg(documentName));
  });
}

FE_EXPORT const char* FE_CALL GeneraFormatoPDFdeXML(const char* addendaXmlPath, const char* cfdiXmlPath,
                                                    const char* templatePath) {
  thread_local std::string slot;
  return deliver(slot, [&] {
    return fe::engine::generaFormatoPDFdeXML(arg(addendaXmlPath), arg(cfdiXmlPath), arg(templatePath));
  });
}

FE_EXPORT void FE_CALL Prueba(const char** variable, const char* input) {
  thread_local std::string slot;
  const char* result = deliver(slot, [&] { return fe::engine::prueba(arg(input)); });
  if (variable) *variable = result;
}

FE_EXPORT const char* FE_CALL Prueba2(const char* input) {
  thread_local std::string slot;
  return deliver(slot, [&] { return fe::engine::prueba(arg(input)); });
}
