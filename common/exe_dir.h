#pragma once
#include <string>

namespace fe {
// Folder of the running executable (not of the library that asks): files that a program reads
// at run time, such as transformation files, lie beside it.
std::string executableDir();
}  // namespace fe
