#pragma once
// Reading whole files, the one way every part of the product does it: only regular files (a FIFO
// would block for ever, a device never ends, a folder reads as nothing), sized before reading so
// that a file too large is refused unread and the buffer is allocated once, and secrets read
// straight into memory that is wiped afterwards.
#include "common/secret_text.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace fe {

// An open regular file, for readers that look at its start before reading the rest.
class RegularFileReader {
 public:
  enum class Fault { none, missing, unopenable, notRegular, tooLarge };

  RegularFileReader(const std::string& path, size_t maxBytes);
  ~RegularFileReader();
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  Fault fault() const { return fault_; }
  int openErrno() const { return openErrno_; }  // for Fault::missing and Fault::unopenable
  size_t size() const { return size_; }         // as the file system gave it when opened

  // Appends to `bytes` until it holds `wanted` bytes or the file ends.
  void readUpTo(std::string& bytes, size_t wanted);
  // Fills `buffer` as far as the file goes; returns how many bytes it got.
  size_t readInto(char* buffer, size_t size);

 private:
  int fd_ = -1;
  Fault fault_ = Fault::none;
  int openErrno_ = 0;
  size_t size_ = 0;
};

// A regular file of at most `maxBytes`. Errors name the file as `what "path"`, or as `what` alone
// when `showPath` is false (a path that may be a secret typed in the wrong place): one that cannot
// be opened is an EFileError "No se puede leer ...", the others are raised with `errorKind`.
std::string readSmallRegularFile(const std::string& path, size_t maxBytes, const char* errorKind, std::string_view what,
                                 bool showPath = true);

// A file named by whoever runs us (a command's arguments, a document to check): a regular file of
// any size, or a pipe or device read to its end (a shell's <(...), /dev/stdin); a folder is
// refused. Errors are EFileError naming the file.
std::string readWholeFile(const std::string& path);

// As readSmallRegularFile, into memory that is wiped when the secret goes away.
SecretText readSecretFile(const std::string& path, size_t maxBytes, const char* errorKind, std::string_view what,
                          bool showPath = true);

// `subject` ("El archivo ...", which starts a sentence) lowered to continue one after "No se puede
// leer".
std::string continuingSentence(std::string subject);

// Password files and key files are a few kilobytes; anything far larger is not one.
inline constexpr size_t kMaxSecretFileBytes = 1 << 20;

// The password in a file (its first line, without the line break), refused when anyone but its
// owner may read the file: it would hand the secret to every user of the machine. Errors are raised
// with `errorKind` and name the file by `shownAs` when it is given ("El archivo de contraseña ..."
// taken from a settings line), else by its path.
SecretText readPasswordFile(const std::string& path, const char* errorKind, const std::string& shownAs = {});

}  // namespace fe
