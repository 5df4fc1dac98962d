#include "stamping/namespaces.h"

#include "common/error.h"
#include "stamping/stamping_error.h"

namespace fe::stamping {

std::string sifeiNamespace(std::string_view host) {
  if (host.empty()) raise(kind::EStampingContractError, "el servidor de SIFEI está vacío");
  for (char c : host) {
    if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      raise(kind::EStampingContractError,
            format("the SIFEI host \"%s\" is not a host name (it holds '%c')", std::string(host).c_str(), c));
    }
  }
  return "http://" + std::string(host) + "/";
}

std::string namespaceUri(NamespaceId id, const Settings& settings) {
  switch (id) {
    case NamespaceId::None:
      return {};
    case NamespaceId::Ecodex:
      return std::string(kEcodexNamespace);
    case NamespaceId::NetArrays:
      return std::string(kNetArraysNamespace);
    case NamespaceId::XmlSchema:
      return std::string(kXmlSchemaNamespace);
    case NamespaceId::Sifei:
      return sifeiNamespace(settings.sifeiHost);
  }
  return {};
}

}  // namespace fe::stamping
