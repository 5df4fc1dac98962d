#include "common/error.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace fe {

Error::Error(std::string kindName, std::string message) : kind_(std::move(kindName)), message_(std::move(message)) {}

void raise(const char* kindName, std::string message) { throw Error(kindName, std::move(message)); }

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), pattern, args);
    out.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return out;
}

}  // namespace fe
