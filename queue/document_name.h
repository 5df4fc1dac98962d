#pragma once
// Document names come from whoever can write to the stream and become file names in the shared
// output folder (NAME.XML, NAME.PDF) and words in log lines. One rule for the enqueue command and
// the worker.
#include <cstddef>
#include <string>

namespace fe::queue {

// NAME.XML must fit the 255 bytes a file system allows for one name.
inline constexpr size_t kLongestDocumentName = 251;

// Why `name` cannot be a document name, in Spanish for the user; empty when it can. Refused: an
// empty name, a hidden one (which also rules out "." and ".."), a folder separator, a control
// character (a newline would split log lines), more than kLongestDocumentName bytes.
std::string documentNameProblem(const std::string& name);

}  // namespace fe::queue
