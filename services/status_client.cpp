#include "services/status_client.h"

#include "services/service_error.h"

#include <pugixml.hpp>

#include <sstream>

namespace fe::services {
namespace {

constexpr const char* kAction = "http://tempuri.org/IConsultaCFDIService/Consulta";

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string localName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

pugi::xml_node findLocal(const pugi::xml_node& from, std::string_view name) {
  return from.find_node([&](const pugi::xml_node& node) { return localName(node) == name; });
}

}  // namespace

std::string printedExpression(const std::string& stampedXml, const std::string& source) {
  pugi::xml_document document;
  if (!document.load_buffer(stampedXml.data(), stampedXml.size()))
    throw ServiceError(Failure::Local, source + " no es XML bien formado.");
  const pugi::xml_node root = document.document_element();
  std::string re, rr, uuid;
  for (pugi::xml_node child : root.children()) {
    if (endsWith(child.name(), "Emisor")) re = child.attribute("Rfc").value();
    if (endsWith(child.name(), "Receptor")) rr = child.attribute("Rfc").value();
  }
  if (pugi::xml_node stamp = findLocal(root, "TimbreFiscalDigital")) uuid = stamp.attribute("UUID").value();
  if (uuid.empty()) throw ServiceError(Failure::Local, source + " no está timbrado: no tiene UUID que consultar.");
  return "?re=" + re + "&rr=" + rr + "&tt=" + root.attribute("Total").value() + "&id=" + uuid;
}

CfdiStatus queryStatus(HttpTransport& transport, const std::string& url, const std::string& expression) {
  const Endpoint endpoint{"el servicio de consulta del SAT", url};
  if (url.empty())
    throw ServiceError(Failure::Local, "Falta la dirección del servicio de consulta (status_url en [stamping]).");
  pugi::xml_document request;
  pugi::xml_node envelope = request.append_child("s:Envelope");
  envelope.append_attribute("xmlns:s") = "http://schemas.xmlsoap.org/soap/envelope/";
  pugi::xml_node consulta = envelope.append_child("s:Body").append_child("Consulta");
  consulta.append_attribute("xmlns") = "http://tempuri.org/";
  consulta.append_child("expresionImpresa").text() = expression.c_str();
  std::ostringstream text;
  request.save(text, "", pugi::format_raw);
  const HttpReply reply = transport.postSoap(endpoint, kAction, text.str());
  pugi::xml_document answer;
  if (!answer.load_buffer(reply.body.data(), reply.body.size()))
    throw ServiceError(reply.status == 200 ? Failure::Malformed : Failure::Http,
                       "La respuesta de " + endpoint.service + " (" + url + ") no es XML (estado HTTP " +
                           std::to_string(reply.status) + ").");
  if (pugi::xml_node fault = findLocal(answer, "Fault"))
    throw ServiceError(Failure::Refused, endpoint.service + " (" + url + ") rechazó la consulta: " +
                                             std::string(findLocal(fault, "faultstring").text().get()));
  const pugi::xml_node result = findLocal(answer, "ConsultaResult");
  if (!result)
    throw ServiceError(Failure::Malformed, "La respuesta de " + endpoint.service + " (" + url +
                                               ") no trae ConsultaResult.");
  auto field = [&](std::string_view name) { return std::string(findLocal(result, name).text().get()); };
  return {field("CodigoEstatus"), field("Estado"), field("EsCancelable"), field("EstatusCancelacion"),
          field("ValidacionEFOS")};
}

}  // namespace fe::services
