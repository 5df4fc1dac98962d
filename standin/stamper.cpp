#include "standin/stamper.h"

#include "common/base64.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "validation/stamp_seal.h"
#include "validation/validate_document.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <strings.h>

namespace fe::standin {
namespace {

constexpr const char* kStampNamespace = "http://www.sat.gob.mx/TimbreFiscalDigital";
constexpr const char* kStampSchemaLocation =
    "http://www.sat.gob.mx/TimbreFiscalDigital "
    "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd";
constexpr auto kWindow = std::chrono::hours(72);

// The tax authority's codes for the refusals the stand-in makes.
constexpr const char* kMalformed = "301";
constexpr const char* kBadSeal = "302";
constexpr const char* kOutsideWindow = "401";
// The stand-in's own code for an account without stamps (the providers' differ and are not
// published in their contracts).
constexpr const char* kNoStamps = "1100";

std::string newUuid() {
  unsigned char bytes[16];
  RAND_bytes(bytes, sizeof bytes);
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  char text[40];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

std::string localText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

bool outsideWindow(const std::string& fecha) {
  LocalDateTime t;
  if (std::sscanf(fecha.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    return true;
  return now() - localInstant(t) > kWindow;
}

void setAttribute(xmlNode* node, const char* name, const std::string& value) {
  xmlNewProp(node, BAD_CAST name, BAD_CAST value.c_str());
}

}  // namespace

Stamper::Stamper(const std::string& satCertificateDer, const std::string& satKeyPem, std::string rfcProvCertif,
                 long stampsLeft)
    : certificate_(sealing::certificateFromDer(readWholeFile(satCertificateDer))),
      rfcProvCertif_(std::move(rfcProvCertif)),
      stampsLeft_(stampsLeft) {
  if (!certificate_) raise(kind::EFileError, "\"" + satCertificateDer + "\" no es un certificado DER.");
  const SecretText pem = readSecretFile(satKeyPem, kMaxSecretFileBytes, kind::EFileError, "La llave");
  BIO* bio = BIO_new_mem_buf(pem.view().data(), static_cast<int>(pem.view().size()));
  key_.reset(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  if (!key_ || X509_check_private_key(certificate_.get(), key_.get()) != 1)
    raise(kind::EFileError, "\"" + satKeyPem + "\" no es la llave PEM del certificado de timbrado.");
  certificateNumber_ = sealing::certificateNumber(certificate_.get());
}

std::string Stamper::makeStamp(const std::string& xml, std::string& uuid) const {
  sealing::XmlDocPtr document = sealing::parseXml(xml, "el comprobante");
  xmlNode* root = xmlDocGetRootElement(document.get());
  xmlNode* complemento = sealing::childElement(root, "Complemento");
  if (!complemento) {
    complemento = xmlNewNode(root->ns, BAD_CAST "Complemento");
    if (xmlNode* addenda = sealing::childElement(root, "Addenda")) xmlAddPrevSibling(addenda, complemento);
    else xmlAddChild(root, complemento);
  }
  xmlNode* stamp = xmlNewNode(nullptr, BAD_CAST "TimbreFiscalDigital");
  xmlAddChild(complemento, stamp);
  xmlSetNs(stamp, xmlNewNs(stamp, BAD_CAST kStampNamespace, BAD_CAST "tfd"));
  if (xmlNs* xsi = xmlSearchNsByHref(document.get(), root, BAD_CAST "http://www.w3.org/2001/XMLSchema-instance"))
    xmlNewNsProp(stamp, xsi, BAD_CAST "schemaLocation", BAD_CAST kStampSchemaLocation);
  uuid = newUuid();
  setAttribute(stamp, "Version", "1.1");
  setAttribute(stamp, "UUID", uuid);
  setAttribute(stamp, "FechaTimbrado", localText(localNow()));
  setAttribute(stamp, "RfcProvCertif", rfcProvCertif_);
  setAttribute(stamp, "SelloCFD", sealing::attribute(root, "Sello").value_or(""));
  setAttribute(stamp, "NoCertificadoSAT", certificateNumber_);
  const std::string cadena = validation::stampCadenaOriginal(stamp);
  sealing::EvpMdCtxPtr context(EVP_MD_CTX_new());
  size_t length = 0;
  std::string signature;
  if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
      EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(cadena.data()),
                     cadena.size()) == 1) {
    signature.resize(length);
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(cadena.data()), cadena.size());
    signature.resize(length);
  }
  if (signature.empty()) raise(kind::Exception, "No se pudo firmar el timbre: " + sealing::takeOpenSslError());
  setAttribute(stamp, "SelloSAT", encodeBase64(signature));
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(document.get(), &text, &size, "UTF-8");
  std::string stamped(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  xmlFree(text);
  return stamped;
}

StampResult Stamper::stamp(const std::string& xml, std::int64_t transactionId) {
  StampResult result;
  {
    std::lock_guard lock(mutex_);
    if (transactionId != 0)
      if (auto found = uuidByTransaction_.find(transactionId); found != uuidByTransaction_.end()) {
        result.stampedXml = byUuid_.at(found->second).xml;
        return result;
      }
  }
  const validation::Findings findings = validation::validateCfdi(xml, "el comprobante");
  for (const auto& finding : findings) {
    if (finding.warning) continue;
    const bool seal = finding.code.rfind("seal", 0) == 0;
    result.refusal = Refusal{seal ? kBadSeal : kMalformed, finding.message, finding.place};
    return result;
  }
  sealing::XmlDocPtr document = sealing::parseXml(xml, "el comprobante");
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (sealing::stampOf(root)) {
    result.refusal = Refusal{"307", "El comprobante ya tiene un timbre.", "TimbreFiscalDigital"};
    return result;
  }
  if (outsideWindow(sealing::attribute(root, "Fecha").value_or(""))) {
    result.refusal =
        Refusal{kOutsideWindow, "La fecha del comprobante está fuera del plazo de 72 horas para timbrarlo.", "Fecha"};
    return result;
  }
  const std::string sello = sealing::attribute(root, "Sello").value_or("");
  std::lock_guard lock(mutex_);
  if (auto found = uuidBySello_.find(sello); found != uuidBySello_.end()) {
    result.duplicate = true;
    result.stampedXml = byUuid_.at(found->second).xml;
    result.refusal = Refusal{"307", "El comprobante ya fue timbrado con el UUID " + found->second + ".", ""};
    return result;
  }
  if (stampsLeft_ <= 0) {
    result.refusal = Refusal{kNoStamps, "La cuenta no tiene timbres disponibles.", ""};
    return result;
  }
  std::string uuid;
  result.stampedXml = makeStamp(xml, uuid);
  --stampsLeft_;
  ++stampsMade_;
  std::string rfc;
  if (const xmlNode* emisor = sealing::childElement(root, "Emisor"))
    rfc = sealing::attribute(emisor, "Rfc").value_or("");
  byUuid_[uuid] = StoredStamp{result.stampedXml, rfc, false};
  uuidBySello_[sello] = uuid;
  if (transactionId != 0) uuidByTransaction_[transactionId] = uuid;
  return result;
}

std::optional<StoredStamp> Stamper::byTransaction(std::int64_t transactionId) const {
  std::lock_guard lock(mutex_);
  auto found = uuidByTransaction_.find(transactionId);
  if (found == uuidByTransaction_.end()) return std::nullopt;
  return byUuid_.at(found->second);
}

std::optional<StoredStamp> Stamper::byUuid(const std::string& uuid) const {
  std::lock_guard lock(mutex_);
  for (const auto& [key, stored] : byUuid_)
    if (strcasecmp(key.c_str(), uuid.c_str()) == 0) return stored;
  return std::nullopt;
}

bool Stamper::cancel(const std::string& uuid, const std::string& rfcEmisor) {
  std::lock_guard lock(mutex_);
  for (auto& [key, stored] : byUuid_)
    if (strcasecmp(key.c_str(), uuid.c_str()) == 0 && stored.rfcEmisor == rfcEmisor) {
      stored.cancelled = true;
      return true;
    }
  return false;
}

long Stamper::stampsLeft() const {
  std::lock_guard lock(mutex_);
  return stampsLeft_;
}

long Stamper::stampsMade() const {
  std::lock_guard lock(mutex_);
  return stampsMade_;
}

}  // namespace fe::standin
