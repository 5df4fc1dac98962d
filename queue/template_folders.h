#pragma once
// Which template file a queued job may use. A job comes from whoever can write to the stream, so it
// names a template only by a file name inside the worker's template folders (those given with
// --template-dir, then the bundled ones); a path, or a name that is not there, is refused without
// opening anything, so a job can neither read nor probe the worker's other files.
#include <string>
#include <vector>

namespace fe::queue {

struct TemplateLookup {
  std::string path;     // the template file, when found
  std::string problem;  // otherwise why the job's template is refused (Spanish, for the user)
};

// Looks `name` up in `folders`, in order: the first regular file of that name wins.
TemplateLookup findJobTemplate(const std::string& name, const std::vector<std::string>& folders);

// "A:B:C" (as PATH lists folders) into its folders; empty parts are dropped.
std::vector<std::string> splitFolderList(const std::string& list);

}  // namespace fe::queue
