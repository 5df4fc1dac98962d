#include "stamping/base64.h"

#include "common/base64.h"
#include "common/error.h"

namespace fe::stamping {

std::string encodeBase64(const Bytes& bytes) {
  return fe::encodeBase64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Bytes decodeBase64(std::string_view text) {
  std::string problem;
  const std::optional<std::string> bytes = fe::decodeBase64(text, &problem);
  if (!bytes) raise(kind::EConvertError, "texto base64 no válido: " + problem);
  return Bytes(bytes->begin(), bytes->end());
}

}  // namespace fe::stamping
