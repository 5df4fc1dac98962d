/*
 * Replaces only the file name's extension: a dot in a folder name, as in "/a.b/c", is ignored,
 * giving "/a.b/c.PDF".
 */
#include "report/modules/pdf_path.h"

namespace fe::report {

std::string pdfPathFor(const std::string& xmlPath) {
  const size_t nameStart = xmlPath.find_last_of('/') == std::string::npos ? 0 : xmlPath.find_last_of('/') + 1;
  const size_t dot = xmlPath.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return xmlPath + ".PDF";
  return xmlPath.substr(0, dot) + ".PDF";
}

}  // namespace fe::report
