#include "queue/scratch_folder.h"

#include "common/replacing_file.h"

#include "common/error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fe::queue {
namespace fs = std::filesystem;
namespace {

// A taken-over job was idle for at least the claim time (whole seconds), so the files its worker
// was saving are at least a second old; a live writer has long locked its own by then.
constexpr int kTakenOverLeftoverAge = 1;

std::string prefixFor(const std::string& jobId) { return ".fe-" + jobId + "."; }

std::string withoutSeparators(std::string text) {
  for (char& c : text)
    if (c == '/' || c == '\\') c = '_';
  return text;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& outputFolder, const std::string& jobId, const std::string& worker)
    : outputFolder_(outputFolder),
      path_((fs::path(outputFolder) / withoutSeparators(prefixFor(jobId) + worker + ".tmp")).string()) {
  std::error_code ec;
  fs::remove_all(path_, ec);  // our own earlier attempt at this job
  if (::mkdir(path_.c_str(), 0700) != 0)
    fe::raise(fe::kind::EFileError, "No se puede crear la carpeta temporal \"" + path_ + "\": " + std::strerror(errno));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchFolder::publish(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    const std::string from = (fs::path(path_) / name).string();
    const std::string to = (fs::path(outputFolder_) / name).string();
    if (::rename(from.c_str(), to.c_str()) != 0)
      fe::raise(fe::kind::EFileError, "No se puede mover \"" + from + "\" a \"" + to + "\": " + std::strerror(errno));
  }
}

bool ScratchFolder::isPlainFileName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void ScratchFolder::sweep(const std::string& outputFolder, const std::string& jobId) {
  const std::string scratchPrefix = withoutSeparators(prefixFor(jobId));
  std::error_code ec;
  for (fs::directory_iterator it(outputFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(scratchPrefix, 0) != 0 || !name.ends_with(".tmp")) continue;
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
  }
  // The job was idle for the claim time, so what its worker was saving is at least that old.
  fe::removeReplacingFileLeftovers(outputFolder, kTakenOverLeftoverAge);
}

}  // namespace fe::queue
