#include "common/warnings.h"

#include "common/clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fe {
namespace {

thread_local WarningSink* currentSink = nullptr;

std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace

WarningSink::WarningSink(std::function<void(std::string_view)> write)
    : write_(std::move(write)), previous_(currentSink) {
  currentSink = this;
}

WarningSink::~WarningSink() { currentSink = previous_; }

void warn(std::string_view message) {
  if (currentSink) {
    currentSink->write_(message);
    return;
  }
  std::string line = "Aviso: " + oneLine(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool appendLogLine(const std::string& path, std::string_view line) {
  std::string whole = oneLine(line) + "\n";
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ssize_t written;
  do {
    written = ::write(fd, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  ::close(fd);
  return written == static_cast<ssize_t>(whole.size());
}

std::function<void(std::string_view)> warningLogIn(const std::string& folder, std::string subject) {
  std::string path = (std::filesystem::path(folder) / kWarningLogName).string();
  return [path, subject = std::move(subject)](std::string_view message) {
    appendLogLine(path, utcTimestamp() + "\t" + subject + ": " + std::string(message));
  };
}

}  // namespace fe
