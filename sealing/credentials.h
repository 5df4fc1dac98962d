#pragma once
// Where a seal's certificate, key and password come from, and the cache of loaded CSDs: a
// long-running process reads and decrypts each key once, not once per document.
#include "sealing/csd.h"

#include <memory>
#include <string>

namespace fe::sealing {

// The environment variable that may carry the key's password.
inline constexpr const char* kPasswordVariable = "FORMATENGINE_CSD_PASSWORD";

struct CsdFiles {
  std::string certificatePath;  // .cer
  std::string keyPath;          // .key
  std::string passwordPath;     // empty: the password comes from FORMATENGINE_CSD_PASSWORD
};

// The password from a file (its first line, without the line break). A file that anyone but its
// owner may read is refused: it would hand the key to every user of the machine.
SecretText readPasswordFile(const std::string& path);

// The password named by `files`: its file, or else the environment variable. Throws ESealError
// when neither gives one.
SecretText passwordFor(const CsdFiles& files);

// The CSD of these files, loaded and checked on first use and kept while the files stay as they
// are. Throws ESealError or EFileError.
std::shared_ptr<const Csd> loadCsd(const CsdFiles& files);

}  // namespace fe::sealing
