#include "services/sifei_client.h"

#include "services/service_error.h"
#include "services/soap_call.h"
#include "services/zip_archive.h"
#include "stamping/envelope.h"
#include "stamping/registry.h"

namespace fe::services {
namespace {

using stamping::Value;

// SIFEI's code for a document it has already stamped.
constexpr std::string_view kAlreadyStamped = "307";

std::string asText(const stamping::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
stamping::Bytes asBytes(std::string_view text) { return stamping::Bytes(text.begin(), text.end()); }

// The document of a reply: zipped as the guide says, or plain XML as some answers come.
std::string documentOf(const stamping::Bytes& bytes, const std::string& source) {
  std::string content = asText(bytes);
  return content.rfind("PK", 0) == 0 ? unzipFirstFile(content, source) : content;
}

}  // namespace

SifeiClient::SifeiClient(const StampingSettings& settings, const Credentials& credentials, HttpTransport& transport)
    : settings_(settings), credentials_(credentials), transport_(transport), endpoint_{"SIFEI", settings.sifeiUrl} {
  stamping::RegisterAll();
  if (settings_.sifeiUrl.empty())
    throw ServiceError(Failure::Local, "Falta la dirección de SIFEI (sifei_url en la sección [stamping]).");
  if (credentials_.sifeiUser.empty() || credentials_.sifeiPassword.empty())
    throw ServiceError(Failure::Local,
                       "Faltan el usuario y la contraseña de SIFEI: póngalos en el archivo de credenciales ([sifei] "
                       "usuario, password) o en FORMATENGINE_SIFEI_USUARIO y FORMATENGINE_SIFEI_PASSWORD.");
}

std::string SifeiClient::getCfdi(const std::string& sealedXml, bool resent) {
  const auto& operation = stamping::operation("SIFEI", "getCFDI");
  const Value request =
      Value::record("getCFDI", {{"Usuario", Value::text(std::string(credentials_.sifeiUser.view()))},
                                {"Password", Value::text(std::string(credentials_.sifeiPassword.view()))},
                                {"archivoXMLZip", Value::bytes(asBytes(zipOneFile("cfdi.xml", sealedXml)))},
                                {"Serie", Value::text("")},
                                {"IdEquipo", Value::text(credentials_.sifeiEquipo)}});
  const stamping::Response response = exchange(transport_, endpoint_, operation, request, settings_.contract);
  if (!response.isFault()) return documentOf(response.result.asBytes(), "la respuesta de SIFEI");
  const stamping::Fault& fault = *response.fault;
  // Sent again after a timeout: "already stamped" carries the stamp the first request made.
  if (resent && summarizeFault(fault).code == kAlreadyStamped && fault.detail.has("xml"))
    return documentOf(fault.detail.get("xml").asBytes(), "la falla 307 de SIFEI");
  raiseFault(endpoint_, operation, fault);
}

std::string SifeiClient::stamp(const std::string& sealedXml, std::int64_t, bool mayBeStamped) {
  if (!mayBeStamped) {
    try {
      return getCfdi(sealedXml, false);
    } catch (const ServiceError& e) {
      if (!e.mayHaveArrived()) throw;
    }
  }
  return getCfdi(sealedXml, true);
}

std::string SifeiClient::cancel(const std::string& signedRequest, const std::string& uuid) {
  const Value request =
      Value::record("cancelaCFDISignature",
                    {{"usuarioSIFEI", Value::text(std::string(credentials_.sifeiUser.view()))},
                     {"passUser", Value::text(std::string(credentials_.sifeiPassword.view()))},
                     {"archivoZIP", Value::bytes(asBytes(zipOneFile("cancelacion_" + uuid + ".xml", signedRequest)))}});
  return callOperation(transport_, endpoint_, stamping::operation("SIFEI", "cancelaCFDISignature"), request,
                       settings_.contract)
      .asText();
}

std::string SifeiClient::fetch(const std::string& uuid, const std::string&) {
  // getXML names the account's user `rfc` and its password `pass`, as the contract has it.
  const Value request = Value::record("getXML", {{"rfc", Value::text(std::string(credentials_.sifeiUser.view()))},
                                                 {"pass", Value::text(std::string(credentials_.sifeiPassword.view()))},
                                                 {"hash", Value::text(uuid)}});
  return callOperation(transport_, endpoint_, stamping::operation("SIFEI", "getXML"), request, settings_.contract)
      .asText();
}

std::string SifeiClient::qrImage(const std::string&, const std::string&) {
  throw ServiceError(Failure::Local,
                     "SIFEI no publica en su contrato una operación que entregue la imagen QR de un "
                     "timbre; la imagen la hace el PDF que imprime generate.");
}

AccountStatus SifeiClient::account(const std::string&) {
  throw ServiceError(Failure::Local,
                     "SIFEI no publica en su contrato una operación para consultar los timbres "
                     "disponibles; consúltelos en su portal.");
}

}  // namespace fe::services
