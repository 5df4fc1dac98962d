#include "sealing/credentials.h"

#include "common/error.h"
#include "common/file_stamp.h"
#include "sealing/libxml_document.h"
#include "sealing/seal_error.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace fe::sealing {
namespace {

// A file as the cache sees it: its path, size and modification time.
std::string stampText(const std::string& path) {
  auto stamp = fileStamp(path);
  std::string text = path + '\0';
  if (stamp) text += std::to_string(stamp->size) + ':' + std::to_string(stamp->modified.time_since_epoch().count());
  return text + '\0';
}

std::string sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

constexpr size_t kCacheEntries = 8;

}  // namespace

SecretText readPasswordFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    raise(kind::EFileError, "No se puede leer el archivo de contraseña \"" + path + "\": " + std::strerror(errno));
  if (info.st_mode & (S_IRGRP | S_IROTH))
    raise(kind::ESealError, "El archivo de contraseña \"" + path +
                                "\" lo pueden leer otros usuarios; quite esos permisos (chmod 600) antes de usarlo.");
  SecretText content(readWholeFile(path));
  std::string_view text = content.view();
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) raise(kind::ESealError, "El archivo de contraseña \"" + path + "\" esta vacio.");
  return SecretText(std::string(text));
}

SecretText passwordFor(const CsdFiles& files) {
  if (!files.passwordPath.empty()) return readPasswordFile(files.passwordPath);
  const char* variable = std::getenv(kPasswordVariable);
  if (!variable || !*variable)
    raise(kind::ESealError,
          std::string(
              "Falta la contraseña de la llave privada: indique un archivo de contraseña o la variable de entorno ") +
              kPasswordVariable + ".");
  return SecretText(variable);
}

std::shared_ptr<const Csd> loadCsd(const CsdFiles& files) {
  SecretText password = passwordFor(files);
  // Keyed by the files as they are now and by a digest of the password, never by the password.
  std::string key = stampText(files.certificatePath) + stampText(files.keyPath) + sha256(password.view());
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Csd>> cache;
  {
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
  }
  SecretText keyBytes(readWholeFile(files.keyPath));
  auto csd = Csd::fromFiles(readWholeFile(files.certificatePath), keyBytes.view(), password.view(),
                            files.certificatePath, files.keyPath);
  std::lock_guard lock(mutex);
  if (cache.size() >= kCacheEntries) cache.clear();
  cache.emplace(std::move(key), csd);
  return csd;
}

}  // namespace fe::sealing
