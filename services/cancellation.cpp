#include "services/cancellation.h"

#include "common/base64.h"
#include "common/clock.h"
#include "sealing/libxml_document.h"
#include "sealing/openssl_support.h"
#include "services/service_error.h"

#include <libxml/c14n.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <openssl/sha.h>

#include <cstdio>
#include <memory>
#include <regex>

namespace fe::services {
namespace {

constexpr const char* kCancelNamespace = "http://cancelacfd.sat.gob.mx";
constexpr const char* kMotivos[] = {"01", "02", "03", "04"};

std::string nowText() {
  const LocalDateTime t = localNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// Inclusive C14N 1.0 without comments of the whole document, or of the subtree of the first
// element named `subtree` (with the namespaces in scope there, as the signature's rules say).
std::string canonical(xmlDoc* document, const char* subtree) {
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document),
                                                                           xmlXPathFreeContext);
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> nodes(nullptr, xmlXPathFreeObject);
  if (subtree) {
    const std::string expression =
        std::string("(//. | //@* | //namespace::*)[ancestor-or-self::*[local-name()='") + subtree + "']]";
    nodes.reset(xmlXPathEvalExpression(BAD_CAST expression.c_str(), context.get()));
  }
  xmlChar* out = nullptr;
  const int size = xmlC14NDocDumpMemory(document, nodes ? nodes->nodesetval : nullptr, XML_C14N_1_0, nullptr, 0, &out);
  if (size < 0) raise(kind::EOutOfMemory, "No se pudo canonicalizar la solicitud de cancelación.");
  std::string text(reinterpret_cast<const char*>(out), static_cast<size_t>(size));
  xmlFree(out);
  return text;
}

std::string sha256Base64(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return encodeBase64(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string signatureElement(const std::string& digest, const std::string& signatureValue,
                             const std::string& certificate) {
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
         "<Reference URI=\"\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
         "<DigestValue>" +
         digest + "</DigestValue></Reference></SignedInfo><SignatureValue>" + signatureValue +
         "</SignatureValue><KeyInfo><X509Data><X509Certificate>" + certificate +
         "</X509Certificate></X509Data></KeyInfo></Signature>";
}

}  // namespace

void checkCancellation(const CancellationRequest& request) {
  static const std::regex uuidPattern("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
  auto refuse = [](const std::string& why) { throw ServiceError(Failure::Local, why); };
  if (!std::regex_match(request.uuid, uuidPattern)) refuse("\"" + request.uuid + "\" no es un UUID.");
  bool known = false;
  for (const char* motivo : kMotivos) known = known || request.motivo == motivo;
  if (!known) refuse("El motivo de cancelación debe ser 01, 02, 03 o 04, y es \"" + request.motivo + "\".");
  if (request.motivo == "01" && request.folioSustitucion.empty())
    refuse(
        "El motivo 01 (comprobante emitido con errores con relación) exige el UUID del comprobante que lo "
        "sustituye (--sustituye UUID).");
  if (request.motivo != "01" && !request.folioSustitucion.empty())
    refuse("Solo el motivo 01 lleva el UUID que sustituye al comprobante; el motivo " + request.motivo + " no.");
  if (!request.folioSustitucion.empty() && !std::regex_match(request.folioSustitucion, uuidPattern))
    refuse("\"" + request.folioSustitucion + "\" no es un UUID.");
}

std::string signedCancellation(const CancellationRequest& request, const sealing::Csd& csd) {
  checkCancellation(request);
  const std::string fecha = request.fecha.empty() ? nowText() : request.fecha;
  static const std::regex fechaPattern("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}");
  if (!std::regex_match(fecha, fechaPattern))
    throw ServiceError(Failure::Local,
                       "La fecha de la cancelación debe ser AAAA-MM-DDThh:mm:ss, y es \"" + fecha + "\".");
  csd.checkCanSeal(fecha, csd.rfc());
  // Every value is checked above to be plain ASCII without markup, or comes from the CSD.
  const std::string head =
      std::string("<Cancelacion xmlns=\"") + kCancelNamespace +
      "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Fecha=\"" +
      fecha + "\" RfcEmisor=\"" + csd.rfc() + "\"><Folios><Folio UUID=\"" + request.uuid + "\" Motivo=\"" +
      request.motivo + "\"" +
      (request.folioSustitucion.empty() ? "" : " FolioSustitucion=\"" + request.folioSustitucion + "\"") +
      "/></Folios>";
  const std::string tail = "</Cancelacion>";
  // Enveloped signature: the digest is that of the document without its Signature.
  sealing::XmlDocPtr unsigned_ = sealing::parseXml(head + tail, "la solicitud de cancelación");
  const std::string digest = sha256Base64(canonical(unsigned_.get(), nullptr));
  sealing::XmlDocPtr withInfo = sealing::parseXml(head + signatureElement(digest, "", csd.certificateBase64()) + tail,
                                                  "la solicitud de cancelación");
  const std::string signatureValue = csd.sign(canonical(withInfo.get(), "SignedInfo"));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + head +
         signatureElement(digest, signatureValue, csd.certificateBase64()) + tail;
}

}  // namespace fe::services
