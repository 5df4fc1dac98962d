// The seal check: Sello must be the signature, by the certificate the document carries, of the
// cadena original the published stylesheet makes; NoCertificado must be that certificate's number;
// and the certificate must be one that may seal this document (the checks sealing applies).
#include "common/base64.h"
#include "common/error.h"
#include "sealing/cadena_original.h"
#include "sealing/certificate_checks.h"
#include "sealing/libxml_document.h"
#include "sealing/openssl_support.h"
#include "validation/checks.h"

namespace fe::validation {
namespace {

// A CSD, valid at Fecha, of the issuer's RFC: what a stamping service checks before it stamps. A
// stamped document has passed them, and its stamp's seal is what vouches for that (checkStamp), so
// they are asked of documents not yet stamped. The services' codes for these faults are named on
// 4.0 documents only, as every official code is (3.3 can no longer be stamped).
void checkCertificate(const xmlNode* root, const X509* certificate, const std::string& number, Findings& findings) {
  using sealing::attribute;
  const xmlNode* complemento = sealing::childElement(root, "Complemento");
  if (complemento && sealing::childElement(complemento, "TimbreFiscalDigital", "http://www.sat.gob.mx/TimbreFiscalDigital")) return;
  const std::string subject = "El certificado del comprobante (" + number + ")";
  const xmlNode* emisor = sealing::childElement(root, "Emisor");
  const auto fecha = attribute(root, "Fecha");
  const bool cfdi40 = sealing::namespaceOf(root) == "http://www.sat.gob.mx/cfd/4";
  auto report = [&](const std::optional<sealing::CertificateFault>& fault) {
    if (fault) findings.push_back({fault->code, placeOf(root, fault->attribute), fault->message, cfdi40 ? fault->official : ""});
  };
  report(sealing::usageFault(certificate, subject));
  // A Fecha that is no date is the schema's finding.
  if (fecha && sealing::wallClockSeconds(*fecha)) report(sealing::fechaFault(certificate, *fecha, subject));
  if (emisor) report(sealing::issuerFault(certificate, attribute(emisor, "Rfc").value_or(""), subject));
}

}  // namespace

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
  checkCertificate(root, certificate.get(), number, findings);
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
