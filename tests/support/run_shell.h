#pragma once
// Running a shell command from a test and reading what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace fe::test {

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the command could not run or was killed
  std::string out;
};

// Runs a shell command; its standard error joins the output unless `stdoutOnly` (sanitizer
// builds print their reports there).
inline CommandResult runShell(const std::string& command, bool stdoutOnly = false) {
  CommandResult result;
  FILE* pipe = ::popen(("(" + command + ")" + (stdoutOnly ? " 2>/dev/null" : " 2>&1")).c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace fe::test
