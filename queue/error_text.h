#pragma once
// Error texts of jobs as logs and the results stream carry them. A failed layout's error ends with
// the whole XML the generator made, so one huge document would make a log line and a result entry
// of its own size; both keep the start of the text, and the job id leads to the rest (the job's
// source file, or its body on the dead-letter stream).
#include <cstddef>
#include <string>

namespace fe::queue {

inline constexpr size_t kErrorTextLimit = 2048;

// `text` when it has at most kErrorTextLimit bytes; otherwise its first bytes (whole UTF-8
// characters) and a note with the full length and the job id, kErrorTextLimit bytes in all.
std::string cutErrorText(const std::string& text, const std::string& jobId);

// `text` fit for one log line: control characters shown as \xNN.
std::string oneLogLine(const std::string& text);

}  // namespace fe::queue
