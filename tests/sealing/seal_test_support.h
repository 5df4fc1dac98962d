#pragma once
// What the seal and validation tests share: the test CSD, the samples, and running the independent
// tools (xsltproc, openssl).
#include "sealing/root_attributes.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fe::test {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(FE_SOURCE_DIR) / "tests/sealing/fixtures";
inline const fs::path kCertificate = kFixtures / "EKU9003173C9.cer";
inline const fs::path kKey = kFixtures / "EKU9003173C9.key";
inline constexpr const char* kPassword = "12345678a";
inline constexpr const char* kCertificateNumber = "30001000000500003416";
inline const fs::path kSamples = fs::path(FE_SOURCE_DIR) / "resources/samples";
inline const fs::path kShippedSat = fs::path(FE_SOURCE_DIR) / "resources/sat";

// A stamped sample as it stood before stamping: its TimbreFiscalDigital taken out (sealing a
// stamped CFDI is refused) and its Fecha moved into the test certificate's validity.
inline std::string unstampedSample(const std::string& name) {
  std::string xml = readFile(kSamples / name);
  const size_t stamp = xml.find("<tfd:TimbreFiscalDigital");
  if (stamp != std::string::npos) xml.erase(stamp, xml.find("/>", stamp) + 2 - stamp);
  return xml;
}

inline std::string sealableSample(const std::string& name) {
  return sealing::setRootAttribute(unstampedSample(name), "Fecha", "2024-06-15T10:00:00", {});
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace fe::test
