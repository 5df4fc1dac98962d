#include "services/ecodex_client.h"

#include "services/service_error.h"
#include "services/soap_call.h"
#include "services/transaction_id.h"
#include "stamping/registry.h"

#include <openssl/sha.h>

namespace fe::services {
namespace {

using stamping::Value;

// The path of each service under the configured base address.
struct ServicePath {
  const char* service;
  const char* path;
};
constexpr ServicePath kPaths[] = {
    {"Timbrado", "/ServicioTimbrado.svc"},   {"Comprobantes", "/ServicioComprobantes.svc"},
    {"Seguridad", "/ServicioSeguridad.svc"}, {"Repositorio", "/ServicioRepositorio.svc"},
    {"Clientes", "/ServicioClientes.svc"},
};

}  // namespace

std::string ecodexSessionToken(std::string_view integrator, std::string_view serviceToken) {
  std::string text = std::string(integrator) + std::string(serviceToken);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::fill(text.begin(), text.end(), '\0');
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

std::string_view ecodexPathOf(std::string_view service) {
  for (const auto& entry : kPaths)
    if (service == entry.service) return entry.path;
  return {};
}

std::string_view ecodexServiceAt(std::string_view path) {
  for (const auto& entry : kPaths)
    if (path == entry.path) return entry.service;
  return {};
}

namespace {

std::string documentOf(const Value& reply, const Endpoint& where, const char* operation) {
  const Value& xml = reply.get("ComprobanteXML").get("DatosXML");
  if (xml.isAbsent() || xml.asText().empty())
    throw ServiceError(Failure::Malformed, where.service + " (" + where.url + ") respondió a " + operation +
                                               " sin el comprobante timbrado.");
  return xml.asText();
}

long countOf(const Value& record, std::string_view field) {
  const Value& value = record.get(field);
  return value.isAbsent() ? -1 : static_cast<long>(value.asInt64());
}

}  // namespace

EcodexClient::EcodexClient(const StampingSettings& settings, const Credentials& credentials, HttpTransport& transport)
    : settings_(settings), credentials_(credentials), transport_(transport) {
  stamping::RegisterAll();
  if (settings_.ecodexUrl.empty())
    throw ServiceError(Failure::Local, "Falta la dirección de Ecodex (ecodex_url en la sección [stamping]).");
  if (credentials_.ecodexIntegrator.empty())
    throw ServiceError(Failure::Local,
                       "Falta el id de integrador de Ecodex: póngalo en el archivo de credenciales ([ecodex] "
                       "integrador) o en FORMATENGINE_ECODEX_INTEGRADOR.");
}

Endpoint EcodexClient::endpoint(const char* service) const {
  return {std::string("Ecodex ") + service, settings_.ecodexUrl + std::string(ecodexPathOf(service))};
}

std::string EcodexClient::token(const std::string& rfc, bool renew) {
  const auto now = std::chrono::steady_clock::now();
  auto found = tokens_.find(rfc);
  if (!renew && found != tokens_.end() && found->second.expires > now) return found->second.value;
  const Value reply =
      callOperation(transport_, endpoint("Seguridad"), stamping::operation("Seguridad", "ObtenerToken"),
                    Value::record("SolicitudObtenerToken",
                                  {{"RFC", Value::text(rfc)}, {"TransaccionID", Value::int64(newTransactionId())}}));
  const Value& serviceToken = reply.get("Token");
  if (serviceToken.isAbsent() || serviceToken.asText().empty())
    throw ServiceError(Failure::Malformed, "Ecodex Seguridad no entregó un token para " + rfc + ".");
  Token fresh{ecodexSessionToken(credentials_.ecodexIntegrator.view(), serviceToken.asText()),
              now + std::chrono::minutes(settings_.tokenMinutes)};
  tokens_[rfc] = fresh;
  return fresh.value;
}

Value EcodexClient::call(const char* service, const char* operation, const std::string& rfc,
                         const std::function<Value(const std::string& token)>& request) {
  const auto& info = stamping::operation(service, operation);
  for (int attempt = 0;; ++attempt) {
    try {
      return callOperation(transport_, endpoint(service), info, request(token(rfc, attempt > 0)));
    } catch (const ServiceError& e) {
      // An expired or revoked session: one new token, then the service's answer stands.
      if (attempt > 0 || e.providerCode().rfind("FallaSesion", 0) != 0) throw;
    }
  }
}

std::string EcodexClient::stamp(const std::string& sealedXml, std::int64_t transactionId, bool mayBeStamped) {
  const std::string rfc = issuerRfc(sealedXml);
  auto timbra = [&] {
    const Value reply = call("Timbrado", "TimbraXML", rfc, [&](const std::string& token) {
      return Value::record("SolicitudTimbraXML",
                           {{"ComprobanteXML", Value::record("", {{"DatosXML", Value::text(sealedXml)}})},
                            {"RFC", Value::text(rfc)},
                            {"Token", Value::text(token)},
                            {"TransaccionID", Value::int64(transactionId)}});
    });
    return documentOf(reply, endpoint("Timbrado"), "TimbraXML");
  };
  if (!mayBeStamped) {
    try {
      return timbra();
    } catch (const ServiceError& e) {
      if (!e.mayHaveArrived()) throw;
    }
  }
  // The request may have been carried out: ask for its outcome by the original TransaccionID.
  try {
    const Value found = call("Timbrado", "ObtenerTimbrado", rfc, [&](const std::string& token) {
      return Value::record("SolicitudObtenerTimbrado", {{"RFC", Value::text(rfc)},
                                                        {"Token", Value::text(token)},
                                                        {"TransaccionID", Value::int64(newTransactionId())},
                                                        {"TransaccionOriginal", Value::int64(transactionId)}});
    });
    return documentOf(found, endpoint("Timbrado"), "ObtenerTimbrado");
  } catch (const ServiceError& e) {
    // Only the service's own "no such stamp" lets the document go again; a second network
    // failure leaves it pending with its TransaccionID.
    if (e.failure() != Failure::Refused) throw;
  }
  return timbra();
}

Value EcodexClient::callByUuid(const char* operation, const std::string& uuid, const std::string& rfc) {
  if (rfc.empty())
    throw ServiceError(Failure::Local,
                       "Ecodex busca un timbre bajo el RFC del emisor: falta account_rfc en la "
                       "sección [stamping] de la configuración.");
  return call("Timbrado", operation, rfc, [&](const std::string& token) {
    return Value::record(std::string("Solicitud") + operation, {{"RFC", Value::text(rfc)},
                                                                {"Token", Value::text(token)},
                                                                {"TransaccionID", Value::int64(newTransactionId())},
                                                                {"UUID", Value::text(uuid)}});
  });
}

std::string EcodexClient::fetch(const std::string& uuid, const std::string& rfc) {
  return documentOf(callByUuid("ObtenerTimbrado", uuid, rfc), endpoint("Timbrado"), "ObtenerTimbrado");
}

std::string EcodexClient::qrImage(const std::string& uuid, const std::string& rfc) {
  const Value reply = callByUuid("ObtenerQRTimbrado", uuid, rfc);
  const Value& image = reply.get("QR").get("Imagen");
  static const std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  const std::string png =
      image.isAbsent() ? std::string() : std::string(image.asBytes().begin(), image.asBytes().end());
  if (png.compare(0, kPngSignature.size(), kPngSignature) != 0)
    throw ServiceError(Failure::Malformed, "Ecodex Timbrado (" + endpoint("Timbrado").url +
                                               ") respondió a ObtenerQRTimbrado sin una imagen PNG.");
  return png;
}

std::string EcodexClient::sealAndStamp(const std::string& unsealedXml, std::int64_t transactionId) {
  const std::string rfc = issuerRfc(unsealedXml);
  const Value reply = call("Comprobantes", "SellaTimbraXML", rfc, [&](const std::string& token) {
    return Value::record("SolicitudSellaTimbraXML",
                         {{"ComprobanteXML", Value::record("", {{"DatosXML", Value::text(unsealedXml)}})},
                          {"RFC", Value::text(rfc)},
                          {"Token", Value::text(token)},
                          {"TransaccionID", Value::int64(transactionId)}});
  });
  return documentOf(reply, endpoint("Comprobantes"), "SellaTimbraXML");
}

std::string EcodexClient::cancel(const std::string&, const std::string& uuid) {
  throw ServiceError(Failure::Local,
                     "Ecodex no puede cancelar " + uuid +
                         " con las reglas de 2022: su operación CancelaTimbrado lleva solo el UUID, sin el motivo ni "
                         "el folio que lo sustituye. Entregue la solicitud firmada (formatengine cancel --out) por "
                         "otro medio.");
}

AccountStatus EcodexClient::account(const std::string& rfc) {
  const Value reply = call("Clientes", "EstatusCuenta", rfc, [&](const std::string& token) {
    return Value::record("SolicitudEstatusCuenta", {{"RFC", Value::text(rfc)},
                                                    {"Token", Value::text(token)},
                                                    {"TransaccionID", Value::int64(newTransactionId())}});
  });
  const Value& status = reply.get("Estatus");
  AccountStatus account;
  account.rfc = rfc;
  if (status.has("Codigo")) account.code = status.get("Codigo").asText();
  if (status.has("Descripcion")) account.description = status.get("Descripcion").asText();
  account.stampsAssigned = countOf(status, "TimbresAsignados");
  account.stampsLeft = countOf(status, "TimbresDisponibles");
  return account;
}

}  // namespace fe::services
