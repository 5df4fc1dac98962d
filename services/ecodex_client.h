#pragma once
// Ecodex (document/literal SOAP, five services). The session token: Seguridad.ObtenerToken gives
// a service token for the issuer's RFC; the token every call carries is the SHA-1 (hexadecimal,
// lower case) of the integrator's id followed by that service token, as the provider's guide
// publishes it. It is kept for `token_minutes` and renewed once when a call fails with
// FallaSesion.
//
// Stamping: Timbrado.TimbraXML with a fresh TransaccionID. When that call times out or loses its
// connection, Timbrado.ObtenerTimbrado with TransaccionOriginal = that id asks for the stamp; only
// when the service says it has none is the document sent again, under the same TransaccionID.
//
// Cancelling: Timbrado.CancelaTimbrado carries only the UUID, with no reason (Motivo) nor
// replacement, so it cannot cancel under the 2022 rules; cancel() refuses, saying so.
#include "services/stamping_client.h"
#include "stamping/value.h"

#include <chrono>
#include <functional>
#include <map>

namespace fe::services {

// The token a call carries: SHA-1, in lower-case hexadecimal, of the integrator's id followed by
// the service token that ObtenerToken gave.
std::string ecodexSessionToken(std::string_view integrator, std::string_view serviceToken);

// The path of an Ecodex service ("Timbrado") under the base address ("/ServicioTimbrado.svc"),
// and back; empty when there is none.
std::string_view ecodexPathOf(std::string_view service);
std::string_view ecodexServiceAt(std::string_view path);

class EcodexClient : public StampingClient {
 public:
  EcodexClient(const StampingSettings& settings, const Credentials& credentials, HttpTransport& transport);
  const char* name() const override { return "Ecodex"; }
  std::string stamp(const std::string& sealedXml, std::int64_t transactionId, bool mayBeStamped) override;
  std::string cancel(const std::string& signedRequest, const std::string& uuid) override;
  AccountStatus account(const std::string& rfc) override;
  // Timbrado.ObtenerTimbrado by UUID, under the issuer's RFC.
  std::string fetch(const std::string& uuid, const std::string& rfc) override;
  // Timbrado.ObtenerQRTimbrado: the QR's PNG, base64 in the reply's QR.Imagen.
  std::string qrImage(const std::string& uuid, const std::string& rfc) override;
  // The service's own sealing (Comprobantes.SellaTimbraXML): the document goes unsealed, the
  // service seals it with the CSD it keeps and stamps it.
  std::string sealAndStamp(const std::string& unsealedXml, std::int64_t transactionId);

 private:
  struct Token {
    std::string value;
    std::chrono::steady_clock::time_point expires;
  };
  // Calls `operation` of `service` with the request built for a token; renews the token once on
  // FallaSesion.
  stamping::Value call(const char* service, const char* operation, const std::string& rfc,
                       const std::function<stamping::Value(const std::string& token)>& request);
  // Timbrado's `operation` (ObtenerTimbrado, ObtenerQRTimbrado) for one UUID under `rfc`.
  stamping::Value callByUuid(const char* operation, const std::string& uuid, const std::string& rfc);
  std::string token(const std::string& rfc, bool renew);
  Endpoint endpoint(const char* service) const;

  const StampingSettings& settings_;
  const Credentials& credentials_;
  HttpTransport& transport_;
  std::map<std::string, Token> tokens_;
};

}  // namespace fe::services
