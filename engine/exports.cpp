// The four C exports of libFormatEngine.so. Each result lives in a per-thread slot of its own
// export, so it stays valid until the same thread calls the same export again. A host may call
// from a short-lived thread and read the result after joining it, so the result of a thread that
// ends is kept until the next call into the same export, from any thread.
#include "FormatEngine.h"

#include "engine/boundary_text.h"
#include "engine/format_engine_calls.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#define FE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string_view arg(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Results of one export whose threads have ended. Only the results left since the export's last
// call are kept, so a host that starts a thread per call holds at most one call's worth.
class EndedThreadResults {
 public:
  void keep(std::unique_ptr<std::string> text) noexcept {
    try {
      std::lock_guard<std::mutex> lock(mutex_);
      texts_.push_back(std::move(text));
    } catch (...) {  // no room to keep it: the text goes with its thread
    }
  }
  void releaseAll() noexcept {
    std::vector<std::unique_ptr<std::string>> released;
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(texts_);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::string>> texts_;
};

// One thread's result of one export. The text sits in a heap string of its own so that its
// address survives the hand-over when the thread ends.
class ResultSlot {
 public:
  explicit ResultSlot(EndedThreadResults& ended) : ended_(ended) {}
  ~ResultSlot() {
    if (text_) ended_.keep(std::move(text_));
  }
  const char* store(std::string text) {
    if (!text_) text_ = std::make_unique<std::string>();
    *text_ = std::move(text);
    return text_->c_str();
  }

 private:
  EndedThreadResults& ended_;
  std::unique_ptr<std::string> text_;
};

// Runs `work` and stores its text in this thread's slot of the export; any failure becomes the
// boundary error text. Each export passes a lambda, whose type is its own, so each export has its
// own statics here. The ended threads' results are never destroyed: a detached thread may end
// while the process exits, after the library's statics are gone.
template <class Work>
const char* deliver(Work&& work) noexcept {
  try {
    static EndedThreadResults& ended = *new EndedThreadResults;
    thread_local ResultSlot slot(ended);
    ended.releaseAll();
    try {
      return slot.store(work());
    } catch (...) {
      return slot.store(fe::engine::boundaryErrorTextOfCurrentException());
    }
  } catch (...) {
    return fe::engine::kOutOfMemoryText;
  }
}

}  // namespace

FE_EXPORT const char* FE_CALL GeneraFormatoPDF(const char* layoutText, const char* templatePath,
                                               const char* outputDirectory, const char* documentName) {
  return deliver([&] {
    return fe::engine::generaFormatoPDF(arg(layoutText), arg(templatePath), arg(outputDirectory), arg(documentName));
  });
}

FE_EXPORT const char* FE_CALL GeneraFormatoPDFdeXML(const char* addendaXmlPath, const char* cfdiXmlPath,
                                                    const char* templatePath) {
  return deliver(
      [&] { return fe::engine::generaFormatoPDFdeXML(arg(addendaXmlPath), arg(cfdiXmlPath), arg(templatePath)); });
}

FE_EXPORT void FE_CALL Prueba(const char** variable, const char* input) {
  const char* result = deliver([&] { return fe::engine::prueba(arg(input)); });
  if (variable) *variable = result;
}

FE_EXPORT const char* FE_CALL Prueba2(const char* input) {
  return deliver([&] { return fe::engine::prueba(arg(input)); });
}
