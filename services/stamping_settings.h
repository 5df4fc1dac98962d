#pragma once
// The [stamping] section of the product's settings file, and the credentials it points at.
//
//   [stamping]
//   service = ecodex                 # or sifei
//   ecodex_url = https://...         # base address; the services' paths are appended
//   sifei_url = https://...
//   sifei_namespace_host = MApeados  # optional
//   status_url = https://...         # the tax authority's status service
//   ca_file = ca.pem                 # optional extra CA bundle (a private test service)
//   connect_timeout = 10             # seconds
//   timeout = 60                     # seconds
//   token_minutes = 10               # how long an Ecodex token is used
//   credentials_file = stamping.credentials   # optional; else the environment
//   stamp_certificates = certificados/        # optional extra SelloSAT certificates
//   account_rfc = AAA010101AAA       # the RFC `stamp --account` asks about
//
// Addresses are settings: no service address is written into the code.
#include "common/secret_text.h"
#include "services/http_transport.h"
#include "stamping/namespaces.h"

#include <string>

namespace fe {
class SettingsFile;
}

namespace fe::services {

enum class ServiceKind { Ecodex, Sifei };

struct StampingSettings {
  ServiceKind service = ServiceKind::Ecodex;
  std::string ecodexUrl;
  std::string sifeiUrl;
  stamping::Settings contract;  // SIFEI's namespace host
  std::string statusUrl;
  TransportSettings transport;
  int tokenMinutes = 10;
  std::string credentialsFile;
  std::string stampCertificates;
  std::string accountRfc;
};

// "ecodex" or "sifei"; raises EStampError (Local) for anything else, naming `where`.
ServiceKind parseServiceKind(const std::string& name, const std::string& where);
const char* serviceName(ServiceKind kind);  // "Ecodex", "SIFEI"

// Reads the [stamping] section; raises EStampError naming the file and the line of a bad value,
// or saying that the file has no such section.
StampingSettings readStampingSettings(const SettingsFile& file);

// The integrator's and the account's secrets. From `credentials_file` (sections [ecodex]:
// integrador; [sifei]: usuario, password, equipo), a file only its owner may read, or else from
// the environment (FORMATENGINE_ECODEX_INTEGRADOR, FORMATENGINE_SIFEI_USUARIO,
// FORMATENGINE_SIFEI_PASSWORD, FORMATENGINE_SIFEI_EQUIPO). Never from an argument.
struct Credentials {
  SecretText ecodexIntegrator;
  SecretText sifeiUser;
  SecretText sifeiPassword;
  std::string sifeiEquipo;
};
Credentials loadCredentials(const StampingSettings& settings);

}  // namespace fe::services
