#include "queue/template_folders.h"

#include "queue/document_name.h"

#include <filesystem>

namespace fe::queue {

TemplateLookup findJobTemplate(const std::string& name, const std::vector<std::string>& folders) {
  // A template's name follows the rule of a document's: one plain file name.
  if (!documentNameProblem(name).empty())
    return {"", "la plantilla \"" + name +
                    "\" no es el nombre de un archivo de las carpetas de plantillas del proceso de trabajo "
                    "(un trabajo no puede dar una ruta)"};
  for (const std::string& folder : folders) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return {candidate.string(), ""};
  }
  return {"", "la plantilla \"" + name + "\" no está en las carpetas de plantillas del proceso de trabajo"};
}

std::vector<std::string> splitFolderList(const std::string& list) {
  std::vector<std::string> folders;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace fe::queue
