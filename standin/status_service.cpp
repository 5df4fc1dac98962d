// The tax authority's status service (Consulta) as the stand-in answers it: the UUID of the
// printed expression looked up among the stand-in's stamps.
#include "standin/services.h"

#include <pugixml.hpp>

#include <sstream>

namespace fe::standin {
namespace {

std::string parameter(const std::string& expression, const std::string& name) {
  const std::string key = name + "=";
  size_t at = expression.find("?" + key);
  if (at == std::string::npos) at = expression.find("&" + key);
  if (at == std::string::npos) return {};
  at += key.size() + 1;
  return expression.substr(at, expression.find('&', at) - at);
}

}  // namespace

HttpAnswer answerStatus(const HttpRequest& request, const Stamper& stamper) {
  pugi::xml_document in;
  in.load_buffer(request.body.data(), request.body.size());
  const pugi::xml_node expression =
      in.find_node([](const pugi::xml_node& node) { return std::string_view(node.name()) == "expresionImpresa"; });
  const auto found = stamper.byUuid(parameter(expression.text().get(), "id"));

  pugi::xml_document out;
  pugi::xml_node envelope = out.append_child("s:Envelope");
  envelope.append_attribute("xmlns:s") = "http://schemas.xmlsoap.org/soap/envelope/";
  pugi::xml_node response = envelope.append_child("s:Body").append_child("ConsultaResponse");
  response.append_attribute("xmlns") = "http://tempuri.org/";
  pugi::xml_node result = response.append_child("ConsultaResult");
  result.append_attribute("xmlns:a") = "http://schemas.datacontract.org/2004/07/Sat.Cfdi.Negocio.ConsultaCfdi.Servicio";
  auto field = [&](const char* name, const std::string& value) {
    result.append_child((std::string("a:") + name).c_str()).text() = value.c_str();
  };
  if (!found) {
    field("CodigoEstatus", "N - 602: Comprobante no encontrado.");
    field("EsCancelable", "");
    field("Estado", "No Encontrado");
    field("EstatusCancelacion", "");
    field("ValidacionEFOS", "");
  } else {
    field("CodigoEstatus", "S - Comprobante obtenido satisfactoriamente.");
    field("EsCancelable", found->cancelled ? "No cancelable" : "Cancelable sin aceptación");
    field("Estado", found->cancelled ? "Cancelado" : "Vigente");
    field("EstatusCancelacion", found->cancelled ? "Cancelado sin aceptación" : "");
    field("ValidacionEFOS", "200");
  }
  std::ostringstream text;
  out.save(text, "", pugi::format_raw);
  return {200, text.str()};
}

}  // namespace fe::standin
