#include "common/file_reading.h"

#include "common/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fe {
namespace {

std::string named(std::string_view what, const std::string& path, bool showPath) {
  return showPath ? std::string(what) + " \"" + path + "\"" : std::string(what);
}

// Raises the error for a reader's fault, naming the file as `subject`.
void raiseFault(const RegularFileReader& file, const std::string& subject, size_t maxBytes, const char* errorKind) {
  switch (file.fault()) {
    case RegularFileReader::Fault::none:
      return;
    case RegularFileReader::Fault::missing:
    case RegularFileReader::Fault::unopenable:
      raise(kind::EFileError,
            "No se puede leer " + continuingSentence(subject) + ": " + std::strerror(file.openErrno()));
    case RegularFileReader::Fault::notRegular:
      raise(errorKind, subject + " no es un archivo regular.");
    case RegularFileReader::Fault::tooLarge:
      raise(errorKind, subject + " mide " + std::to_string(file.size()) + " bytes; el máximo es " +
                           std::to_string(maxBytes) + ".");
  }
}

}  // namespace

std::string continuingSentence(std::string subject) {
  if (!subject.empty() && subject[0] >= 'A' && subject[0] <= 'Z')
    subject[0] = static_cast<char>(subject[0] - 'A' + 'a');
  return subject;
}

RegularFileReader::RegularFileReader(const std::string& path, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    openErrno_ = errno;
    fault_ = errno == ENOENT ? Fault::missing : Fault::unopenable;
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    fault_ = Fault::notRegular;
    return;
  }
  size_ = static_cast<size_t>(info.st_size);
  if (size_ > maxBytes) fault_ = Fault::tooLarge;
}

RegularFileReader::~RegularFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

size_t RegularFileReader::readInto(char* buffer, size_t size) {
  size_t done = 0;
  while (fault_ == Fault::none && done < size) {
    const ssize_t got = ::read(fd_, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void RegularFileReader::readUpTo(std::string& bytes, size_t wanted) {
  if (bytes.size() >= wanted) return;
  const size_t had = bytes.size();
  bytes.resize(wanted);
  bytes.resize(had + readInto(bytes.data() + had, wanted - had));
}

std::string readSmallRegularFile(const std::string& path, size_t maxBytes, const char* errorKind, std::string_view what,
                                 bool showPath) {
  RegularFileReader file(path, maxBytes);
  raiseFault(file, named(what, path, showPath), maxBytes, errorKind);
  std::string bytes;
  file.readUpTo(bytes, file.size());  // a file that shrank while being read gives what it still held
  return bytes;
}

namespace {

// A pipe (a shell's <(...), /dev/stdin) is opened once, blocking, and read to its end.
std::string readPipeToItsEnd(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) raise(kind::EFileError, "No se puede leer el archivo \"" + path + "\": " + std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      raise(kind::EFileError, "No se puede leer el archivo \"" + path + "\": " + std::strerror(error));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::string readWholeFile(const std::string& path) {
  // A pipe is told apart before any open: a first, non-blocking open would let its writer finish
  // while we look, and a second open would then wait for a writer that never comes.
  struct stat info {};
  const bool looked = ::stat(path.c_str(), &info) == 0;
  if (looked && S_ISDIR(info.st_mode))
    raise(kind::EFileError, "No se puede leer el archivo \"" + path + "\": es una carpeta");
  if (looked && !S_ISREG(info.st_mode)) return readPipeToItsEnd(path);
  RegularFileReader file(path, std::numeric_limits<size_t>::max());
  raiseFault(file, named("El archivo", path, true), 0, kind::EFileError);
  std::string bytes;
  file.readUpTo(bytes, file.size());
  return bytes;
}

SecretText readSecretFile(const std::string& path, size_t maxBytes, const char* errorKind, std::string_view what,
                          bool showPath) {
  RegularFileReader file(path, maxBytes);
  raiseFault(file, named(what, path, showPath), maxBytes, errorKind);
  // Sized once from the file's size, so no buffer holding the secret is ever grown and left unwiped.
  SecretText secret = SecretText::ofSize(file.size());
  secret.shrink(file.readInto(secret.data(), file.size()));
  return secret;
}

SecretText readPasswordFile(const std::string& path, const char* errorKind, const std::string& shownAs) {
  const std::string subject = shownAs.empty() ? "El archivo de contraseña \"" + path + "\"" : shownAs;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    raise(kind::EFileError, "No se puede leer " + continuingSentence(subject) + ": " + std::strerror(errno));
  if (info.st_mode & (S_IRGRP | S_IROTH))
    raise(errorKind, subject + " lo pueden leer otros usuarios; quite esos permisos (chmod 600) antes de usarlo.");
  SecretText content = readSecretFile(path, kMaxSecretFileBytes, errorKind, subject, false);
  const size_t lineEnd = content.view().find_first_of("\r\n");
  if (lineEnd != std::string_view::npos) content.shrink(lineEnd);
  if (content.empty()) raise(errorKind, subject + " está vacío.");
  return content;
}

}  // namespace fe
