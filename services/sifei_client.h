#pragma once
// SIFEI (RPC/encoded SOAP, one service). Stamping: getCFDI with the sealed document zipped; the
// answer is the stamped document, zipped. SIFEI keeps no transaction id of ours: after a timeout
// or a lost connection the same document is sent again, and the service refuses a document it
// has already stamped with its code 307 and the stamped document in the fault's `xml` (as its
// guide describes), which is taken as the answer. Cancelling: cancelaCFDISignature with the
// signed cancellation request zipped. cancelaCFDI is never used: it would send the CSD's key and
// its password to the provider.
#include "services/stamping_client.h"

namespace fe::services {

class SifeiClient : public StampingClient {
 public:
  SifeiClient(const StampingSettings& settings, const Credentials& credentials, HttpTransport& transport);
  const char* name() const override { return "SIFEI"; }
  std::string stamp(const std::string& sealedXml, std::int64_t transactionId, bool mayBeStamped) override;
  std::string cancel(const std::string& signedRequest, const std::string& uuid) override;
  AccountStatus account(const std::string& rfc) override;
  // getXML: the service's copy of a document it stamped, by UUID.
  std::string fetch(const std::string& uuid, const std::string& rfc) override;
  std::string qrImage(const std::string& uuid, const std::string& rfc) override;

 private:
  std::string getCfdi(const std::string& sealedXml, bool resent);

  const StampingSettings& settings_;
  const Credentials& credentials_;
  HttpTransport& transport_;
  Endpoint endpoint_;
};

}  // namespace fe::services
