#include "queue/scratch_folder.h"

#include "common/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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
    throw SharedFolderError("No se puede crear la carpeta temporal \"" + path_ + "\": " + std::strerror(errno));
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
      throw SharedFolderError("No se puede mover \"" + from + "\" a \"" + to + "\": " + std::strerror(errno));
  }
}

bool ScratchFolder::takesFiles() const {
  struct statvfs room {};
  if (::statvfs(path_.c_str(), &room) != 0 || (room.f_flag & ST_RDONLY) != 0 ||
      static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < kRoomNeeded)
    return false;
  const std::string probe = (fs::path(path_) / "probe").string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char block[4096] = {};
  const bool written = ::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  ::unlink(probe.c_str());
  return written && closed;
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
