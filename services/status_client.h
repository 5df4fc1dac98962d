#pragma once
// The tax authority's public CFDI status service (ConsultaCFDIService: SOAP 1.1, namespace
// http://tempuri.org/, operation Consulta with one parameter, expresionImpresa). Its contract is
// not among the stamping services' registry: the request and the reply are small and written here.
#include "services/http_transport.h"

#include <string>

namespace fe::services {

struct CfdiStatus {
  std::string codigoEstatus;
  std::string estado;              // "Vigente", "Cancelado", "No Encontrado"
  std::string esCancelable;
  std::string estatusCancelacion;
  std::string validacionEfos;
};

// The printed expression of a stamped CFDI, as its QR code carries it:
// ?re=<issuer RFC>&rr=<receiver RFC>&tt=<Total>&id=<UUID> (XML-escaped where it goes into XML).
// Raises EStampError (Local) for a document without a stamp.
std::string printedExpression(const std::string& stampedXml, const std::string& source);

// Asks the service at `url` for the status of the CFDI with that printed expression.
CfdiStatus queryStatus(HttpTransport& transport, const std::string& url, const std::string& expression);

}  // namespace fe::services
