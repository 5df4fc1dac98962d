#include "sealing/seal_document.h"

#include "common/error.h"
#include "common/warnings.h"
#include "sealing/cadena_original.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "sealing/root_attributes.h"
#include "sealing/seal_error.h"

namespace fe::sealing {

std::string sealXmlText(std::string_view xml, const Csd& csd, const std::string& source, bool resealStamped) {
  XmlDocPtr document = parseXml(xml, source);
  xmlNode* root = xmlDocGetRootElement(document.get());
  if (localName(root) != "Comprobante")
    raise(kind::ESealError,
          "El XML \"" + source + "\" no es un CFDI: su elemento raíz es " + std::string(localName(root)) + ".");
  const xmlNode* emisor = childElement(root, "Emisor");
  if (const xmlNode* stamp = stampOf(root)) {
    const std::string why = "El CFDI \"" + source + "\" ya está timbrado (UUID " +
                            attribute(stamp, "UUID").value_or("?") +
                            "): su timbre certifica el sello que tiene, y un sello nuevo lo dejaría certificando otro";
    if (!resealStamped) raise(kind::ESealError, why + ". Para sellarlo de todos modos use --force.");
    fe::warn(why + ".");
  }
  const std::string fecha = attribute(root, "Fecha").value_or("");
  csd.checkCanSeal(fecha, emisor ? attribute(emisor, "Rfc").value_or("") : "");
  csd.warnIfNotStampable(fecha);
  // The cadena original carries the certificate number, so it is set before the cadena is made.
  xmlSetProp(root, reinterpret_cast<const xmlChar*>("NoCertificado"),
             reinterpret_cast<const xmlChar*>(csd.certificateNumber().c_str()));
  const std::string sello = csd.sign(cadenaOriginal(document.get()));
  // Where the published schema orders them: Sello after Fecha, the certificate after FormaPago.
  std::string sealed = setRootAttribute(xml, "Sello", sello, {"Fecha"});
  sealed = setRootAttribute(sealed, "NoCertificado", csd.certificateNumber(), {"FormaPago", "Sello"});
  return setRootAttribute(sealed, "Certificado", csd.certificateBase64(), {"NoCertificado"});
}

}  // namespace fe::sealing
