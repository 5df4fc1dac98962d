#include "services/stamping_client.h"

#include "services/ecodex_client.h"
#include "services/service_error.h"
#include "services/sifei_client.h"

#include <pugixml.hpp>

namespace fe::services {

std::unique_ptr<StampingClient> makeStampingClient(const StampingSettings& settings, const Credentials& credentials,
                                                   HttpTransport& transport) {
  if (settings.service == ServiceKind::Sifei) return std::make_unique<SifeiClient>(settings, credentials, transport);
  return std::make_unique<EcodexClient>(settings, credentials, transport);
}

std::string issuerRfc(const std::string& xml) {
  pugi::xml_document document;
  if (document.load_buffer(xml.data(), xml.size())) {
    for (pugi::xml_node child : document.document_element().children()) {
      std::string_view name = child.name();
      if (name.size() >= 6 && name.substr(name.size() - 6) == "Emisor") return child.attribute("Rfc").value();
    }
  }
  throw ServiceError(Failure::Local, "El comprobante no tiene Emisor con Rfc: no se puede timbrar.");
}

}  // namespace fe::services
