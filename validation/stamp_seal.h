#pragma once
// The stamp's own seal: SelloSAT is the RSA-SHA256 signature, by the certificate that
// NoCertificadoSAT names, of the cadena original of the TimbreFiscalDigital (the published
// cadenaoriginal_TFD_1_1.xslt). The tax authority's certificates ship in sat/certificados-sat;
// a user may name a folder with more. A stamp whose certificate is not at hand cannot be checked
// offline, and says so.
#include "sealing/openssl_support.h"
#include "validation/finding.h"

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>

namespace fe::validation {

class StampCertificates {
 public:
  // The shipped certificates plus the *.cer files of `extraFolder` (none when empty). Raises
  // EFileError for an extra folder that cannot be read.
  static std::shared_ptr<const StampCertificates> load(const std::string& extraFolder = {});
  // The certificates of one folder only (tests, the stand-in's clients).
  void addFolder(const std::string& folder);
  // The certificate whose number (NoCertificadoSAT) is `number`, or nullptr.
  const X509* find(const std::string& number) const;

 private:
  std::map<std::string, sealing::X509Ptr, std::less<>> byNumber_;
};

// The cadena original of a stamp element.
std::string stampCadenaOriginal(const xmlNode* stamp);

enum class StampSealCheck { Verified, Forged, UnknownCertificate };
StampSealCheck verifyStampSeal(const xmlNode* stamp, const StampCertificates& certificates);

// Adds "stamp.sello-sat" for a SelloSAT that does not verify, and the warning
// "stamp.sello-sat-unverified" when the certificate is unknown. Nothing for an unstamped CFDI.
void checkStampSeal(xmlDoc* document, const StampCertificates& certificates, Findings& findings);

}  // namespace fe::validation
