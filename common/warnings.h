#pragma once
// Warnings: what a user should know about a document that was made all the same (a seal over an
// old date, a character no font has, a rule the host chose to only warn about). A warning never
// stops the work and never changes a result text. The command shows warnings on standard error;
// the library's exports append them to `formatengine.log` beside the documents they save, one
// line each, so that several processes may share the log.
#include <functional>
#include <string>
#include <string_view>

namespace fe {

inline constexpr const char* kWarningLogName = "formatengine.log";

// Reports a warning to the calling thread's sink (standard error when none is installed).
void warn(std::string_view message);

// While alive, the calling thread's warnings go to `write` instead; sinks nest.
class WarningSink {
 public:
  explicit WarningSink(std::function<void(std::string_view)> write);
  ~WarningSink();
  WarningSink(const WarningSink&) = delete;
  WarningSink& operator=(const WarningSink&) = delete;

 private:
  std::function<void(std::string_view)> write_;
  WarningSink* previous_;
  friend void warn(std::string_view message);
};

// Appends `line` (a newline added, inner line breaks turned into blanks) to `path` with one
// write(2) on a file opened for appending, so that lines of several processes never interleave.
// Creates the file with the mode the umask gives. Returns false when the log cannot be written:
// a log that fails must not fail the document it speaks of.
bool appendLogLine(const std::string& path, std::string_view line);

// A sink writer that appends "date-time<TAB>subject: message" to folder/formatengine.log.
std::function<void(std::string_view)> warningLogIn(const std::string& folder, std::string subject);

}  // namespace fe
