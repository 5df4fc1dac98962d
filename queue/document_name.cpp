#include "queue/document_name.h"

namespace fe::queue {

std::string documentNameProblem(const std::string& name) {
  if (name.empty()) return "está vacío";
  if (name[0] == '.') return "empieza con un punto";
  if (name.find_first_of("/\\") != std::string::npos) return "contiene una carpeta (\"/\" o \"\\\")";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "contiene un carácter de control";
  if (name.size() > kLongestDocumentName)
    return "tiene " + std::to_string(name.size()) + " bytes, más que los " + std::to_string(kLongestDocumentName) +
           " que admite un nombre de archivo con \".XML\"";
  return "";
}

}  // namespace fe::queue
