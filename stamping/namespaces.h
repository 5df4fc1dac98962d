#pragma once
// Namespaces of the stamping contracts and the one setting they have: the SIFEI host.
//
// The providers fix the namespaces' paths; the hosts are those the providers publish. The Ecodex
// namespace is fixed. The SIFEI namespace is "http://" + host + "/" (its path is the root), with
// the host a setting: kDefaultSifeiHost unless the caller passes Settings with another one.
// Nothing else in the stamping code spells the SIFEI host.

#include <string>
#include <string_view>

namespace fe::stamping {

inline constexpr std::string_view kEcodexHost = "http://Ecodex.WS.Model";
inline constexpr std::string_view kEcodexNamespace = "http://Ecodex.WS.Model/2011/CFDI";
inline constexpr std::string_view kNetArraysNamespace = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr std::string_view kXmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoapEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

// The host the SIFEI provider publishes for its namespace ("http://MApeados/").
inline constexpr std::string_view kDefaultSifeiHost = "MApeados";

// The namespaces the registry refers to; the URI of each comes from namespaceUri().
enum class NamespaceId { None, Ecodex, NetArrays, XmlSchema, Sifei };

struct Settings {
  std::string sifeiHost{kDefaultSifeiHost};
};

// "http://" + host + "/". Raises EStampingContractError for an empty host or one holding '/',
// '?', '#', or white space.
std::string sifeiNamespace(std::string_view host = kDefaultSifeiHost);

// The URI of a namespace under the given settings; empty for NamespaceId::None.
std::string namespaceUri(NamespaceId id, const Settings& settings = {});

}  // namespace fe::stamping
