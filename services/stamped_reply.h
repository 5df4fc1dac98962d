#pragma once
// The check of a stamping service's answer before anything is saved: the answer is well-formed
// XML, carries exactly one TimbreFiscalDigital, that stamp belongs to our document (its SelloCFD
// is the Sello we sent, and the answer's Sello is ours too), and its SelloSAT verifies when the
// certificate NoCertificadoSAT names is known. Raises ServiceError (Local) naming the service.
#include "validation/stamp_seal.h"

#include <string>

namespace fe::services {

struct StampFacts {
  std::string uuid;
  std::string fechaTimbrado;
  bool sealVerified = false;  // false: the certificate was not at hand (never: a bad seal)
};

StampFacts checkStampedReply(const std::string& sealedXml, const std::string& stampedXml, const char* service,
                             const validation::StampCertificates& certificates);

// The same check for a stamped document asked for by its UUID (StampingClient::fetch): well
// formed, one TimbreFiscalDigital with that UUID whose SelloCFD is the document's Sello, and a
// SelloSAT that is not forged.
StampFacts checkFetchedReply(const std::string& uuid, const std::string& stampedXml, const char* service,
                             const validation::StampCertificates& certificates);

}  // namespace fe::services
