#pragma once
// Where a seal's certificate, key and password come from, and the cache of loaded CSDs: a
// long-running process reads and decrypts each key once, not once per document.
#include "common/secret_text.h"
#include "sealing/csd.h"

#include <memory>
#include <string>
#include <utility>

namespace fe::sealing {

// The environment variable that may carry the key's password.
inline constexpr const char* kPasswordVariable = "FORMATENGINE_CSD_PASSWORD";

struct CsdFiles {
  CsdFiles(std::string certificate = {}, std::string key = {}, std::string password = {}, std::string shownAs = {})
      : certificatePath(std::move(certificate)),
        keyPath(std::move(key)),
        passwordPath(std::move(password)),
        passwordShownAs(std::move(shownAs)) {}
  std::string certificatePath;  // .cer
  std::string keyPath;          // .key
  std::string passwordPath;     // empty: the password comes from FORMATENGINE_CSD_PASSWORD
  // How errors name the password file instead of its path, when that path came from a settings
  // file (where a password typed in its place would show); empty: by its path.
  std::string passwordShownAs;
};

// Certificates and keys are a few kilobytes; anything far larger is not one.
inline constexpr size_t kMaxCsdFileBytes = 1 << 20;

// The password named by `files`: its file, or else the environment variable. Throws ESealError
// when neither gives one.
SecretText passwordFor(const CsdFiles& files);

// The CSD of these files, loaded and checked on first use and kept while the files hold the same
// bytes (the cache is keyed by digests of the certificate, the key and the password, so a new
// pair copied with the old sizes and times is seen). The certificate and key must be regular files
// of at most kMaxCsdFileBytes that only their owner can change (common/settings_file.h). Threads
// asking at once for a CSD not yet loaded wait for one decryption. Failures are not kept. Throws
// ESealError or EFileError.
std::shared_ptr<const Csd> loadCsd(const CsdFiles& files);

}  // namespace fe::sealing
