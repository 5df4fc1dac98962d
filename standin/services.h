#pragma once
// The contracts the stand-in speaks, each as a handler of one HTTP request:
//   POST /ecodex/Servicio<Name>.svc  the Ecodex services (operation from the SOAPAction)
//   POST /sifei                      SIFEI (operation from the body element)
//   POST /consulta                   the tax authority's status service (Consulta)
#include "standin/behaviour.h"
#include "standin/stamper.h"
#include "standin/tls_server.h"

namespace fe::standin {

HttpAnswer answerEcodex(const HttpRequest& request, Stamper& stamper, Behaviour& behaviour);
HttpAnswer answerSifei(const HttpRequest& request, Stamper& stamper, Behaviour& behaviour);
HttpAnswer answerStatus(const HttpRequest& request, const Stamper& stamper);

}  // namespace fe::standin
