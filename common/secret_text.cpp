#include "common/secret_text.h"

#include <string.h>

namespace fe {

void wipeString(std::string& text) noexcept {
  // Growing to the capacity writes inside the buffer it already has (no reallocation), so the
  // bytes past the end are overwritten as well.
  text.resize(text.capacity());
  explicit_bzero(text.data(), text.size());
  text.clear();
}

SecretText::SecretText(std::string_view text) : text_(text) {}

SecretText::SecretText(std::string&& text) {
  text_.assign(text);
  wipeString(text);
}

SecretText SecretText::ofSize(size_t size) {
  SecretText secret;
  secret.text_.assign(size, '\0');
  return secret;
}

SecretText::SecretText(SecretText&& other) : text_(other.text_) { other.wipe(); }

SecretText& SecretText::operator=(SecretText&& other) {
  if (this != &other) {
    wipe();
    text_ = other.text_;
    other.wipe();
  }
  return *this;
}

void SecretText::shrink(size_t size) {
  if (size >= text_.size()) return;
  explicit_bzero(text_.data() + size, text_.size() - size);
  text_.resize(size);
}

void SecretText::wipe() noexcept { wipeString(text_); }

}  // namespace fe
