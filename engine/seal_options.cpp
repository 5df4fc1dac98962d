#include "engine/seal_options.h"

#include "common/error.h"

namespace fe::cli {

std::optional<sealing::CsdFiles> sealOptions(const ParsedArgs& parsed) {
  sealing::CsdFiles files{parsed.option("--cer"), parsed.option("--key"), parsed.option("--password-file")};
  if (files.certificatePath.empty() && files.keyPath.empty() && files.passwordPath.empty()) return std::nullopt;
  if (files.certificatePath.empty() || files.keyPath.empty())
    raise(kind::Exception, "Para sellar se necesitan --cer y --key juntos.");
  return files;
}

std::set<std::string> withSealOptions(std::set<std::string> base) {
  base.insert(kSealOptionNames.begin(), kSealOptionNames.end());
  return base;
}

}  // namespace fe::cli
