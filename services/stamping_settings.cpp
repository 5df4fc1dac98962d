#include "services/stamping_settings.h"

#include "common/settings_file.h"
#include "services/service_error.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>

namespace fe::services {
namespace {

constexpr std::string_view kSection = "stamping";

[[noreturn]] void badSetting(const SettingsFile& file, std::string_view key, const std::string& why) {
  throw ServiceError(Failure::Local, "El archivo de configuración \"" + file.path() + "\", línea " +
                                         std::to_string(file.lineOf(kSection, key)) + ": " + std::string(key) + " " +
                                         why + ".");
}

long positiveNumber(const SettingsFile& file, std::string_view key, long fallback) {
  const auto text = file.value(kSection, key);
  if (!text) return fallback;
  long value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value <= 0 || value > 3600)
    badSetting(file, key, "debe ser un número de 1 a 3600, y es \"" + *text + "\"");
  return value;
}

std::string address(const SettingsFile& file, std::string_view key) {
  std::string url = file.value(kSection, key).value_or("");
  if (!url.empty() && url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
    badSetting(file, key, "debe ser una dirección https://, y es \"" + url + "\"");
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// Secrets from a credentials file are read only when nobody else can read the file.
void checkOwnerOnly(const std::string& path) {
  checkTrustedFile(path, kind::EStampError, "El archivo de credenciales");
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0)
    throw ServiceError(Failure::Local, "El archivo de credenciales \"" + path +
                                           "\" lo pueden leer otros usuarios: debe ser legible solo por su dueño "
                                           "(chmod 600).");
}

SecretText fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return SecretText(value ? value : "");
}

}  // namespace

ServiceKind parseServiceKind(const std::string& name, const std::string& where) {
  if (name == "ecodex") return ServiceKind::Ecodex;
  if (name == "sifei") return ServiceKind::Sifei;
  throw ServiceError(Failure::Local,
                     where + ": el servicio de timbrado debe ser \"ecodex\" o \"sifei\", y es \"" + name + "\".");
}

const char* serviceName(ServiceKind kind) { return kind == ServiceKind::Ecodex ? "Ecodex" : "SIFEI"; }

StampingSettings readStampingSettings(const SettingsFile& file) {
  if (!file.hasSection(kSection))
    throw ServiceError(Failure::Local,
                       "El archivo de configuración \"" + file.path() + "\" no tiene la sección [stamping].");
  StampingSettings settings;
  if (auto service = file.value(kSection, "service"))
    settings.service = parseServiceKind(
        *service, "\"" + file.path() + "\", línea " + std::to_string(file.lineOf(kSection, "service")));
  settings.ecodexUrl = address(file, "ecodex_url");
  settings.sifeiUrl = address(file, "sifei_url");
  settings.statusUrl = address(file, "status_url");
  if (auto host = file.value(kSection, "sifei_namespace_host")) settings.contract.sifeiHost = *host;
  settings.transport.caFile = file.pathValue(kSection, "ca_file").value_or("");
  settings.transport.connectTimeoutSeconds = positiveNumber(file, "connect_timeout", 10);
  settings.transport.totalTimeoutSeconds = positiveNumber(file, "timeout", 60);
  settings.tokenMinutes = static_cast<int>(positiveNumber(file, "token_minutes", 10));
  settings.credentialsFile = file.pathValue(kSection, "credentials_file").value_or("");
  settings.stampCertificates = file.pathValue(kSection, "stamp_certificates").value_or("");
  settings.accountRfc = file.value(kSection, "account_rfc").value_or("");
  return settings;
}

Credentials loadCredentials(const StampingSettings& settings) {
  Credentials credentials;
  if (settings.credentialsFile.empty()) {
    credentials.ecodexIntegrator = fromEnvironment("FORMATENGINE_ECODEX_INTEGRADOR");
    credentials.sifeiUser = fromEnvironment("FORMATENGINE_SIFEI_USUARIO");
    credentials.sifeiPassword = fromEnvironment("FORMATENGINE_SIFEI_PASSWORD");
    const char* equipo = std::getenv("FORMATENGINE_SIFEI_EQUIPO");
    credentials.sifeiEquipo = equipo ? equipo : "";
    return credentials;
  }
  checkOwnerOnly(settings.credentialsFile);
  const SettingsFile file = SettingsFile::readSecret(settings.credentialsFile, kind::EStampError);
  credentials.ecodexIntegrator = file.secretValue("ecodex", "integrador");
  credentials.sifeiUser = file.secretValue("sifei", "usuario");
  credentials.sifeiPassword = file.secretValue("sifei", "password");
  credentials.sifeiEquipo = file.value("sifei", "equipo").value_or("");
  return credentials;
}

}  // namespace fe::services
