#include "common/atomic_file.h"

#include "common/error.h"
#include "common/replacing_file.h"

#include <cstring>

namespace fe {

void writeFileAtomically(const std::string& path, std::string_view bytes, std::string_view what) {
  ReplacingFile file(path);
  if (file.openError() != 0)
    raise(kind::EFileError,
          "No se puede crear " + std::string(what) + " \"" + path + "\": " + std::strerror(file.openError()));
  int error = file.write(bytes.data(), bytes.size());
  if (error == 0) error = file.commit();
  if (error != 0)
    raise(kind::EFileError, "No se puede escribir " + std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace fe
