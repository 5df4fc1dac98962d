#pragma once
#include <string>

namespace fe {
// Folder of the binary that holds this code: libFormatEngine.so when a host loaded the library,
// the executable otherwise. Files that belong to the library (the tax authority's schemas and
// stylesheets, the seal settings) lie beside it, wherever the host program itself lives.
std::string moduleDir();
}  // namespace fe
