#pragma once
// What the stand-in does with a document, whichever contract it came by: checks it with the
// product's own validation (schema, seal and the rules there are) and the 72-hour window, and
// stamps a good one with a fresh UUID, FechaTimbrado, RfcProvCertif and a SelloSAT made with the
// test key it was given. It remembers what it stamped (by TransaccionID, by Sello, by UUID) so
// that it can answer recovery and status queries, and it can run out of stamps.
#include "sealing/openssl_support.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace fe::standin {

// A refusal in the providers' terms: the code and text of a fault, and where in the document.
struct Refusal {
  std::string code;
  std::string description;
  std::string node;
};

struct StampResult {
  std::optional<Refusal> refusal;
  std::string stampedXml;
  bool duplicate = false;  // the document had been stamped before: stampedXml is that stamp
};

struct StoredStamp {
  std::string xml;
  std::string rfcEmisor;
  bool cancelled = false;
};

class Stamper {
 public:
  // `satCertificateDer` and `satKeyPem`: the test stamping certificate and its unencrypted key.
  Stamper(const std::string& satCertificateDer, const std::string& satKeyPem, std::string rfcProvCertif,
          long stampsLeft);

  // Stamps `xml` under `transactionId` (0: none). A TransaccionID seen before gives back its stamp.
  StampResult stamp(const std::string& xml, std::int64_t transactionId);

  std::optional<StoredStamp> byTransaction(std::int64_t transactionId) const;
  std::optional<StoredStamp> byUuid(const std::string& uuid) const;
  // Marks a stamp cancelled; false when it is unknown or of another issuer.
  bool cancel(const std::string& uuid, const std::string& rfcEmisor);

  long stampsLeft() const;
  long stampsMade() const;

 private:
  std::string makeStamp(const std::string& xml, std::string& uuid) const;

  sealing::X509Ptr certificate_;
  sealing::EvpPkeyPtr key_;
  std::string certificateNumber_;
  std::string rfcProvCertif_;
  mutable std::mutex mutex_;
  long stampsLeft_;
  long stampsMade_ = 0;
  std::map<std::int64_t, std::string> uuidByTransaction_;
  std::map<std::string, std::string> uuidBySello_;
  std::map<std::string, StoredStamp> byUuid_;
};

}  // namespace fe::standin
