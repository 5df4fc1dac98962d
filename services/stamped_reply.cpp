#include "services/stamped_reply.h"

#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "services/service_error.h"

namespace fe::services {

StampFacts checkStampedReply(const std::string& sealedXml, const std::string& stampedXml, const char* service,
                             const validation::StampCertificates& certificates) {
  auto refuse = [&](const std::string& why) {
    return ServiceError(Failure::Local,
                        std::string("El comprobante que devolvió ") + service + " no se guarda: " + why + ".");
  };
  sealing::XmlDocPtr ours = sealing::parseXml(sealedXml, "el comprobante sellado");
  sealing::XmlDocPtr answer;
  try {
    answer = sealing::parseXml(stampedXml, std::string("la respuesta de ") + service);
  } catch (const Error& e) {
    throw refuse("no es XML bien formado (" + e.message() + ")");
  }
  const xmlNode* root = xmlDocGetRootElement(answer.get());
  const std::string sello = sealing::attribute(xmlDocGetRootElement(ours.get()), "Sello").value_or("");
  if (sealing::attribute(root, "Sello").value_or("") != sello)
    throw refuse("su Sello no es el del comprobante enviado");
  const xmlNode* stamp = sealing::stampOf(root);
  if (!stamp) throw refuse("no trae TimbreFiscalDigital");
  if (sealing::attribute(stamp, "SelloCFD").value_or("") != sello)
    throw refuse("el SelloCFD del timbre no es el Sello del comprobante enviado");
  StampFacts facts;
  facts.uuid = sealing::attribute(stamp, "UUID").value_or("");
  facts.fechaTimbrado = sealing::attribute(stamp, "FechaTimbrado").value_or("");
  if (facts.uuid.empty()) throw refuse("el timbre no tiene UUID");
  switch (validation::verifyStampSeal(stamp, certificates)) {
    case validation::StampSealCheck::Forged:
      throw refuse("el SelloSAT del timbre no verifica con el certificado " +
                   sealing::attribute(stamp, "NoCertificadoSAT").value_or(""));
    case validation::StampSealCheck::Verified:
      facts.sealVerified = true;
      break;
    case validation::StampSealCheck::UnknownCertificate:
      break;
  }
  return facts;
}

}  // namespace fe::services
