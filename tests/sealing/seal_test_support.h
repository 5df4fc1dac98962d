#pragma once
// What the seal and validation tests share: the test CSD, the samples, and running the independent
// tools (xsltproc, openssl).
#include "common/base64.h"
#include "sealing/cadena_original.h"
#include "sealing/openssl_support.h"
#include "sealing/root_attributes.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

// Our Sello, checked by tools that share no code with us: xsltproc makes the cadena original of
// the sealed text (UTF-8) with the shipped published stylesheet of its version, openssl verifies
// the signature with the test certificate's public key. "Verified OK", or what went wrong.
inline std::string independentVerification(const std::string& sealed) {
  const ScratchDir folder;
  writeFile(folder / "sealed.xml", sealed, 0600);
  const auto rootValue = [&](const char* name) {
    const std::string root = sealed.substr(0, sealed.find('>', sealed.find("<cfdi:Comprobante")));
    const size_t at = root.find(std::string(" ") + name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t start = at + std::strlen(name) + 3;
    return root.substr(start, root.find('"', start) - start);
  };
  const auto stylesheet = kShippedSat / std::string(sealing::cadenaStylesheetFor(rootValue("Version")));
  const auto cadena = runShell("xsltproc --nonet " + quoted(stylesheet) + " " + quoted(folder / "sealed.xml") +
                               " 2>/dev/null > " + quoted(folder / "cadena.txt"));
  if (cadena.status != 0) return "xsltproc: " + cadena.out;
  const auto signature = fe::decodeBase64(rootValue("Sello"));
  if (!signature) return "the Sello is not base64";
  writeFile(folder / "sello.bin", *signature, 0600);
  const auto verified =
      runShell("openssl x509 -inform DER -in " + quoted(kCertificate) + " -pubkey -noout > " +
               quoted(folder / "public.pem") + " && openssl dgst -sha256 -verify " + quoted(folder / "public.pem") +
               " -signature " + quoted(folder / "sello.bin") + " " + quoted(folder / "cadena.txt"));
  std::string out = verified.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return verified.status == 0 ? out : "openssl status " + std::to_string(verified.status) + ": " + out;
}

}  // namespace fe::test
