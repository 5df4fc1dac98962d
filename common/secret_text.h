#pragma once
// A password, key or other secret held in memory: its bytes are overwritten when it goes away, and
// whatever it was made from is overwritten too, so that no copy stays behind in freed memory.
#include <string>
#include <string_view>

namespace fe {

class SecretText {
 public:
  SecretText() = default;
  // Copies `text`; the caller wipes its own copy.
  explicit SecretText(std::string_view text);
  explicit SecretText(const char* text) : SecretText(std::string_view(text)) {}
  // Takes `text` and wipes it: a moved short string would leave its bytes in the source.
  explicit SecretText(std::string&& text);
  // `size` zero bytes, for a reader to fill in place through data() and then shrink().
  static SecretText ofSize(size_t size);
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  // Copied, then wiped at the source, for the same reason.
  SecretText(SecretText&& other);
  SecretText& operator=(SecretText&& other);
  ~SecretText() { wipe(); }

  std::string_view view() const { return text_; }
  bool empty() const { return text_.empty(); }
  char* data() { return text_.data(); }
  // Keeps the first `size` bytes; the rest are wiped first.
  void shrink(size_t size);

 private:
  void wipe() noexcept;
  std::string text_;
};

// Overwrites the bytes of `text`, including the unused part of its buffer, in a way the compiler
// may not leave out.
void wipeString(std::string& text) noexcept;

}  // namespace fe
