// The seal check: Sello must be the signature, by the certificate the document carries, of the
// cadena original the published stylesheet makes; NoCertificado must be that certificate's number.
#include "common/base64.h"
#include "common/error.h"
#include "sealing/cadena_original.h"
#include "sealing/libxml_document.h"
#include "sealing/openssl_support.h"
#include "validation/checks.h"

namespace fe::validation {

void checkSeal(xmlDoc* document, Findings& findings) {
  using sealing::attribute;
  const xmlNode* root = xmlDocGetRootElement(document);
  const auto sello = attribute(root, "Sello");
  const auto certificado = attribute(root, "Certificado");
  const auto noCertificado = attribute(root, "NoCertificado");
  if (!sello || sello->empty()) {
    findings.push_back(
        {"seal.missing", placeOf(root, "Sello"), "El comprobante no está sellado: falta el atributo Sello."});
    return;
  }
  auto der = certificado ? decodeBase64(*certificado) : std::nullopt;
  sealing::X509Ptr certificate = der ? sealing::certificateFromDer(*der) : nullptr;
  if (!certificate) {
    findings.push_back(
        {"seal.certificate", placeOf(root, "Certificado"),
         "El atributo Certificado no contiene un certificado X.509 en base64; el sello no se puede verificar."});
    return;
  }
  const std::string number = sealing::certificateNumber(certificate.get());
  if (noCertificado.value_or("") != number)
    findings.push_back({"seal.certificate-number", placeOf(root, "NoCertificado"),
                        "NoCertificado \"" + noCertificado.value_or("") +
                            "\" no es el número del certificado del documento (" + number + ")."});
  std::string cadena;
  try {
    cadena = sealing::cadenaOriginal(document);
  } catch (const Error& e) {
    findings.push_back({"seal.cadena", placeOf(root), "No se pudo formar la cadena original: " + e.message()});
    return;
  }
  auto signature = decodeBase64(*sello);
  if (!signature || !sealing::verifySha256(certificate.get(), cadena, *signature))
    findings.push_back({"seal.signature", placeOf(root, "Sello"),
                        "El Sello no corresponde a la cadena original y al certificado del documento: el comprobante "
                        "cambió después de sellarse, o se selló con otro certificado."});
}

}  // namespace fe::validation
