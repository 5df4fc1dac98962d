#include "services/stamped_reply.h"

#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "services/service_error.h"

#include <cctype>

namespace fe::services {
namespace {

ServiceError refusal(const char* service, const std::string& why) {
  return ServiceError(Failure::Local,
                      std::string("El comprobante que devolvió ") + service + " no se guarda: " + why + ".");
}

sealing::XmlDocPtr parseAnswer(const std::string& stampedXml, const char* service) {
  try {
    return sealing::parseXml(stampedXml, std::string("la respuesta de ") + service);
  } catch (const Error& e) {
    throw refusal(service, "no es XML bien formado (" + e.message() + ")");
  }
}

// The facts of a stamp whose UUID is present and whose SelloSAT is not forged.
StampFacts checkStamp(const xmlNode* stamp, const char* service, const validation::StampCertificates& certificates) {
  StampFacts facts;
  facts.uuid = sealing::attribute(stamp, "UUID").value_or("");
  facts.fechaTimbrado = sealing::attribute(stamp, "FechaTimbrado").value_or("");
  if (facts.uuid.empty()) throw refusal(service, "el timbre no tiene UUID");
  switch (validation::verifyStampSeal(stamp, certificates)) {
    case validation::StampSealCheck::Forged:
      throw refusal(service, "el SelloSAT del timbre no verifica con el certificado " +
                                 sealing::attribute(stamp, "NoCertificadoSAT").value_or(""));
    case validation::StampSealCheck::Verified:
      facts.sealVerified = true;
      break;
    case validation::StampSealCheck::UnknownCertificate:
      break;
  }
  return facts;
}

}  // namespace

StampFacts checkStampedReply(const std::string& sealedXml, const std::string& stampedXml, const char* service,
                             const validation::StampCertificates& certificates) {
  sealing::XmlDocPtr ours = sealing::parseXml(sealedXml, "el comprobante sellado");
  sealing::XmlDocPtr answer = parseAnswer(stampedXml, service);
  const xmlNode* root = xmlDocGetRootElement(answer.get());
  const std::string sello = sealing::attribute(xmlDocGetRootElement(ours.get()), "Sello").value_or("");
  if (sealing::attribute(root, "Sello").value_or("") != sello)
    throw refusal(service, "su Sello no es el del comprobante enviado");
  const xmlNode* stamp = sealing::stampOf(root);
  if (!stamp) throw refusal(service, "no trae TimbreFiscalDigital");
  if (sealing::attribute(stamp, "SelloCFD").value_or("") != sello)
    throw refusal(service, "el SelloCFD del timbre no es el Sello del comprobante enviado");
  return checkStamp(stamp, service, certificates);
}

StampFacts checkFetchedReply(const std::string& uuid, const std::string& stampedXml, const char* service,
                             const validation::StampCertificates& certificates) {
  sealing::XmlDocPtr answer = parseAnswer(stampedXml, service);
  const xmlNode* root = xmlDocGetRootElement(answer.get());
  const xmlNode* stamp = sealing::stampOf(root);
  if (!stamp) throw refusal(service, "no trae TimbreFiscalDigital");
  // The same UUID in either case: the services print it in capitals, users may not.
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  if (upper(sealing::attribute(stamp, "UUID").value_or("")) != upper(uuid))
    throw refusal(service, "su timbre no es el del UUID " + uuid);
  if (sealing::attribute(stamp, "SelloCFD").value_or("") != sealing::attribute(root, "Sello").value_or(""))
    throw refusal(service, "el SelloCFD del timbre no es el Sello del comprobante");
  return checkStamp(stamp, service, certificates);
}

}  // namespace fe::services
