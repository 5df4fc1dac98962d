// The SIFEI contract as the stand-in answers it: getCFDI and getTimbreCFDI with the zipped
// document (a document stamped before answers 307 with that stamp in the fault's `xml`),
// cancelaCFDISignature with the zipped signed request, getXML by UUID. The account's user and
// password are checked on every call.
#include "common/error.h"
#include "services/zip_archive.h"
#include "stamping/envelope.h"
#include "stamping/registry.h"
#include "standin/services.h"

#include <pugixml.hpp>

namespace fe::standin {
namespace {

using stamping::Value;

std::string localName(std::string_view name) {
  const size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string operationOf(const std::string& body) {
  pugi::xml_document document;
  if (!document.load_buffer(body.data(), body.size())) return {};
  for (pugi::xml_node child : document.document_element().children())
    if (localName(child.name()) == "Body")
      for (pugi::xml_node operation : child.children())
        if (operation.type() == pugi::node_element) return localName(operation.name());
  return {};
}

stamping::Bytes bytesOf(std::string_view text) { return stamping::Bytes(text.begin(), text.end()); }

HttpAnswer exception(const stamping::OperationInfo& operation, const std::string& code, const std::string& text,
                     const std::string& stampedXml = {}) {
  stamping::Fault f;
  f.faultString = text;
  f.detailType = "SifeiException";
  f.detail = Value::record("SifeiException", {{"codigo", Value::text(code)}, {"error", Value::text(text)}});
  if (!stampedXml.empty()) f.detail.set("xml", Value::bytes(bytesOf(services::zipOneFile("cfdi.xml", stampedXml))));
  return {500, stamping::serializeFault(operation, f)};
}

std::string textOf(const Value& record, std::string_view field) {
  const Value& value = record.get(field);
  return value.kind() == stamping::ValueKind::Text ? value.asText() : std::string();
}

std::string unzipped(const Value& record, std::string_view field) {
  const auto& bytes = record.get(field).asBytes();
  return services::unzipFirstFile(std::string(bytes.begin(), bytes.end()), "la solicitud");
}

// The acknowledgement of a cancellation: the folio and its status code (201 cancelled, 205 not
// found), in the tax authority's Acuse form.
std::string cancel(const std::string& signedRequest, Stamper& stamper) {
  pugi::xml_document request;
  request.load_buffer(signedRequest.data(), signedRequest.size());
  const pugi::xml_node root = request.document_element();
  const std::string rfc = root.attribute("RfcEmisor").value();
  std::string folios;
  for (pugi::xml_node folio : root.child("Folios").children("Folio")) {
    const std::string uuid = folio.attribute("UUID").value();
    const bool done = stamper.cancel(uuid, rfc);
    folios += "<Folios><UUID>" + uuid + "</UUID><EstatusUUID>" + (done ? "201" : "205") + "</EstatusUUID></Folios>";
  }
  return "<Acuse RfcEmisor=\"" + rfc + "\" Fecha=\"" + root.attribute("Fecha").value() + "\">" + folios + "</Acuse>";
}

}  // namespace

HttpAnswer answerSifei(const HttpRequest& request, Stamper& stamper, Behaviour& behaviour) {
  stamping::RegisterAll();
  const stamping::OperationInfo* operation = stamping::findOperation("SIFEI", operationOf(request.body));
  if (!operation) return {404, ""};
  Value in;
  try {
    in = stamping::parseRequest(*operation, request.body);
  } catch (const Error& e) {
    return exception(*operation, "900", e.message());
  }
  const std::string user = textOf(in, "Usuario") + textOf(in, "usuarioSIFEI") + textOf(in, "rfc");
  const std::string password = textOf(in, "Password") + textOf(in, "passUser") + textOf(in, "pass");
  if (behaviour.refuseTokens || user != behaviour.sifeiUser || password != behaviour.sifeiPassword)
    return exception(*operation, "401", "Usuario o contraseña no válidos.");

  if (operation->name == "getCFDI" || operation->name == "getTimbreCFDI") {
    const StampResult result = stamper.stamp(unzipped(in, "archivoXMLZip"), 0);
    if (result.refusal)
      return exception(*operation, result.refusal->code, result.refusal->description,
                       result.duplicate ? result.stampedXml : std::string());
    const AfterStamp after = takeAfterStamp(behaviour);
    HttpAnswer answer{200, stamping::serializeResponse(
                               *operation, Value::bytes(bytesOf(services::zipOneFile("cfdi.xml", result.stampedXml))))};
    answer.dropConnection = after.drop;
    answer.stallMilliseconds = after.stallMilliseconds;
    return answer;
  }
  if (operation->name == "cancelaCFDISignature")
    return {200, stamping::serializeResponse(*operation, Value::text(cancel(unzipped(in, "archivoZIP"), stamper)))};
  if (operation->name == "getXML") {
    const auto found = stamper.byUuid(textOf(in, "hash"));
    if (!found) return exception(*operation, "802", "No existe un comprobante con ese UUID.");
    return {200, stamping::serializeResponse(*operation, Value::text(found->xml))};
  }
  return exception(*operation, "900", "El servicio de prueba no atiende " + operation->name + ".");
}

}  // namespace fe::standin
