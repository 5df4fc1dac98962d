#pragma once
// A seal certificate (CSD) with its private key, read and checked once: the password opens the
// key, the key belongs to the certificate, and the certificate is a CSD rather than an e.firma
// (FIEL). Immutable after loading, so one instance seals on any number of threads.
#include "sealing/openssl_support.h"

#include <memory>
#include <string>
#include <string_view>

namespace fe::sealing {

class Csd {
 public:
  // `certificateDer` is the .cer file (X.509, DER), `keyDer` the .key file (PKCS#8, DER,
  // encrypted with `password`); the names say which files they came from in errors. Throws
  // ESealError for each refusal; the password never appears in a message.
  static std::shared_ptr<const Csd> fromFiles(std::string_view certificateDer, std::string_view keyDer,
                                              std::string_view password, const std::string& certificateName,
                                              const std::string& keyName);

  const std::string& certificateNumber() const { return number_; }
  const std::string& certificateBase64() const { return certificateBase64_; }
  // The holder's RFC, from the certificate's subject.
  const std::string& rfc() const { return rfc_; }

  // Throws ESealError unless this certificate may seal a document with this Fecha
  // ("YYYY-MM-DDThh:mm:ss", Mexican time in any of its zones, UTC-5 to UTC-8) issued by
  // `emisorRfc`.
  void checkCanSeal(std::string_view fecha, std::string_view emisorRfc) const;

  // Warns (fe::warn) when no stamping service would take a document with this Fecha now: one in
  // the future, or more than 72 hours old (saying so when the certificate has expired since). Tests
  // and archives seal old dates, so it is never a refusal.
  void warnIfNotStampable(std::string_view fecha) const;

  // Sello: base64 of the RSA-SHA256 signature of `cadenaOriginal`.
  std::string sign(std::string_view cadenaOriginal) const;

 private:
  Csd() = default;
  X509Ptr certificate_;
  EvpPkeyPtr key_;
  std::string number_;
  std::string certificateBase64_;
  std::string rfc_;
  std::string certificateName_;
};

}  // namespace fe::sealing
