#include "common/replacing_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fe {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = ".fe-";
constexpr char kSuffix[] = ".tmp";
constexpr size_t kRandomCharacters = 8;
constexpr size_t kNameLength = sizeof kPrefix - 1 + kRandomCharacters + sizeof kSuffix - 1;
// A writer locks its file right after creating it; a file this old and unlocked is a leftover.
constexpr int kLeftoverAgeSeconds = 60;

std::string randomName() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomCharacters] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source: the clock and a counter still make names that O_EXCL keeps unique.
    static std::atomic<unsigned> counter{0};
    unsigned long long seed =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<unsigned long long>(::getpid()) << 32) ^ counter++;
    for (auto& b : bytes) b = static_cast<unsigned char>(seed >>= 5);
  }
  std::string name = kPrefix;
  for (unsigned char b : bytes) name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name + kSuffix;
}

// Removes one leftover if nobody holds its lock and it still is the file that was examined.
void removeIfLeftover(const fs::path& path, int minimumAge) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat opened {
  }, named{};
  const auto ageLimit = std::chrono::system_clock::now() - std::chrono::seconds(minimumAge);
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      std::chrono::system_clock::from_time_t(opened.st_mtime) < ageLimit && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
    ::unlink(path.c_str());
  ::close(fd);
}

// Once per folder and process: a folder a process keeps saving into is not listed again.
void removeLeftoversOnce(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (cleaned.size() > 1024) cleaned.clear();
    if (!cleaned.insert(folder.string()).second) return;
  }
  removeReplacingFileLeftovers(folder.string(), kLeftoverAgeSeconds);
}

}  // namespace

void removeReplacingFileLeftovers(const std::string& folder, int minimumAge) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (isReplacingFileTemporaryName(entry->d_name)) removeIfLeftover(fs::path(folder) / entry->d_name, minimumAge);
  ::closedir(dir);
}

bool isReplacingFileTemporaryName(const std::string& fileName) {
  return fileName.size() == kNameLength && fileName.starts_with(kPrefix) && fileName.ends_with(kSuffix);
}

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
  const fs::path targetPath(target_);
  const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
  removeLeftoversOnce(folder);
  // 0666: the kernel applies the umask (and a folder's default ACL), as for any new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath_ = (folder / randomName()).string();
    fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    openError_ = errno;
    temporaryPath_.clear();
    return;
  }
  ::flock(fd_, LOCK_EX);  // released when the descriptor is closed, or by the kernel if we die
}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

int ReplacingFile::write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int ReplacingFile::commit() {
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::fchmod(fd_, existing.st_mode & 07777) != 0)
    return errno;
  if (::fsync(fd_) != 0) return errno;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return errno;
  if (std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) return errno;
  committed_ = true;
  return 0;
}

}  // namespace fe
