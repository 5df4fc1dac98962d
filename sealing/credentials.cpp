#include "sealing/credentials.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "common/settings_file.h"
#include "sealing/seal_error.h"

#include <cstdlib>
#include <future>
#include <map>
#include <mutex>

namespace fe::sealing {
namespace {

std::string sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

// A certificate or key file: one that others could replace would let them choose what we sign with.
std::string readCertificateFile(const std::string& path) {
  checkTrustedFile(path, kind::ESealError, "El certificado");
  return readSmallRegularFile(path, kMaxCsdFileBytes, kind::ESealError, "El certificado");
}

SecretText readKeyFile(const std::string& path) {
  checkTrustedFile(path, kind::ESealError, "La llave privada");
  return readSecretFile(path, kMaxCsdFileBytes, kind::ESealError, "La llave privada");
}

constexpr size_t kCacheEntries = 8;

}  // namespace

SecretText passwordFor(const CsdFiles& files) {
  if (!files.passwordPath.empty()) return readPasswordFile(files.passwordPath, kind::ESealError, files.passwordShownAs);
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
  const std::string certificate = readCertificateFile(files.certificatePath);
  const SecretText keyBytes = readKeyFile(files.keyPath);
  // Keyed by what the files hold and by a digest of the password, never by the password.
  std::string key = sha256(certificate) + sha256(keyBytes.view()) + sha256(password.view());

  using Loaded = std::shared_future<std::shared_ptr<const Csd>>;
  static std::mutex mutex;
  static std::map<std::string, Loaded> cache;
  std::promise<std::shared_ptr<const Csd>> promise;
  {
    std::unique_lock lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) {
      Loaded loaded = found->second;
      lock.unlock();
      return loaded.get();  // another thread may still be decrypting it: wait for its result
    }
    if (cache.size() >= kCacheEntries) {
      // Only finished entries go; one still being loaded has threads waiting on it.
      for (auto entry = cache.begin(); entry != cache.end();)
        entry = entry->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? cache.erase(entry)
                                                                                             : std::next(entry);
    }
    cache.emplace(key, promise.get_future().share());
  }
  try {
    auto csd = Csd::fromFiles(certificate, keyBytes.view(), password.view(), files.certificatePath, files.keyPath);
    promise.set_value(csd);
    return csd;
  } catch (...) {
    // The threads waiting get this error; the next call tries again.
    promise.set_exception(std::current_exception());
    std::lock_guard lock(mutex);
    cache.erase(key);
    throw;
  }
}

}  // namespace fe::sealing
