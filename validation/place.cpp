#include "validation/checks.h"

namespace fe::validation {

std::string placeOf(const xmlNode* node, const char* attributeName) {
  xmlChar* path = node ? xmlGetNodePath(node) : nullptr;
  std::string place = path ? reinterpret_cast<const char*>(path) : "/";
  xmlFree(path);
  if (attributeName) place += std::string("/@") + attributeName;
  return place;
}

}  // namespace fe::validation
