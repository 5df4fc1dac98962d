#pragma once
// Writes a whole file so that readers see either the old content or the new one, never half of
// it: a temporary file in the same folder, flushed, then renamed over the target.
#include <string>
#include <string_view>

namespace fe {

// A file that already exists keeps its permissions; a new one gets what the umask allows. Throws
// EFileError naming the file as `what "path"` ("el PDF", "la plantilla"); on failure the target is
// left as it was.
void writeFileAtomically(const std::string& path, std::string_view bytes, std::string_view what = "el archivo");

}  // namespace fe
