#include "sealing/csd.h"

#include "common/base64.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/warnings.h"
#include "sealing/seal_error.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <optional>

namespace fe::sealing {
namespace {

// The subject's x500UniqueIdentifier holds the RFC, followed for a company by " / " and its legal
// representative's RFC.
std::string holderRfc(const X509* certificate) {
  const X509_NAME* subject = X509_get_subject_name(certificate);
  int index = X509_NAME_get_index_by_NID(subject, NID_x500UniqueIdentifier, -1);
  if (index < 0) return {};
  const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  std::string text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                   static_cast<size_t>(ASN1_STRING_length(data)));
  text = text.substr(0, text.find('/'));
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// What a certificate's key usage says about sealing with it. A CSD signs only (digital signature,
// non-repudiation); an e.firma also enciphers and agrees keys. A certificate without the
// extension says neither, and is refused for what it is.
enum class SealUsage { Seal, NoKeyUsage, NoSignature, Fiel };

SealUsage sealUsageOf(X509* certificate) {
  const uint32_t usage = X509_get_key_usage(certificate);
  constexpr uint32_t kEncipherment = KU_KEY_ENCIPHERMENT | KU_DATA_ENCIPHERMENT | KU_KEY_AGREEMENT;
  if (usage == UINT32_MAX) return SealUsage::NoKeyUsage;
  if (!(usage & KU_DIGITAL_SIGNATURE)) return SealUsage::NoSignature;
  return usage & kEncipherment ? SealUsage::Fiel : SealUsage::Seal;
}

// Whether the decryption just failed because the key's scheme (PBE with MD5 and DES, RC2, ...) is
// not available, rather than for a wrong password. Leaves the error queue as it was.
bool keySchemeUnsupported() {
  for (unsigned long error = ERR_peek_error(), depth = 0; error != 0 && depth < 16; error = ERR_peek_error(), ++depth) {
    if (ERR_GET_REASON(error) == ERR_R_UNSUPPORTED || ERR_GET_REASON(error) == ERR_R_FETCH_FAILED) return true;
    ERR_get_error();
  }
  return false;
}

EvpPkeyPtr decryptKey(std::string_view der, std::string_view password, const std::string& keyName) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<X509_SIG, decltype(&X509_SIG_free)> encrypted(
      d2i_X509_SIG(nullptr, &cursor, static_cast<long>(der.size())), X509_SIG_free);
  if (!encrypted) {
    ERR_clear_error();
    raise(kind::ESealError, "El archivo \"" + keyName + "\" no es una llave privada PKCS#8 DER cifrada (.key).");
  }
  std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(
      PKCS8_decrypt(encrypted.get(), password.data(), static_cast<int>(password.size())), PKCS8_PRIV_KEY_INFO_free);
  if (!info && keySchemeUnsupported()) {
    const X509_ALGOR* scheme = nullptr;
    X509_SIG_get0(encrypted.get(), &scheme, nullptr);
    char name[128] = "?";
    OBJ_obj2txt(name, sizeof name, scheme->algorithm, 0);
    raise(kind::ESealError, "La llave privada \"" + keyName + "\" está cifrada con " + name +
                                ", un esquema antiguo que no se admite (la contraseña no se pudo probar); cífrela "
                                "de nuevo con PKCS#8 v2, por ejemplo: openssl pkcs8 -topk8 -v2 aes256 -outform DER.");
  }
  ERR_clear_error();
  if (!info) raise(kind::ESealError, "La contraseña de la llave privada \"" + keyName + "\" no es correcta.");
  EvpPkeyPtr key(EVP_PKCS82PKEY(info.get()));
  ERR_clear_error();
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
    raise(kind::ESealError, "La llave privada \"" + keyName + "\" no es una llave RSA.");
  return key;
}

// Fecha carries no zone: it is the issuer's wall-clock time somewhere in Mexico, whose zones run
// from UTC-5 (Quintana Roo) to UTC-8 (Baja California). The instants it can stand for are the
// wall clock read as UTC plus five to eight hours.
constexpr time_t kEarliestOffset = 5 * 3600;
constexpr time_t kLatestOffset = 8 * 3600;
// Stamping services accept a document whose Fecha is at most 72 hours old.
constexpr time_t kStampingWindowSeconds = 72 * 3600;

// The wall clock of "YYYY-MM-DDThh:mm:ss" read as UTC; nothing for another form or a date that
// does not exist (a 30 February is not quietly taken for 1 March).
std::optional<time_t> wallClockSeconds(std::string_view fecha) {
  int year, month, day, hour, minute, second;
  char tail;
  if (std::sscanf(std::string(fecha).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                  &tail) != 6)
    return std::nullopt;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const time_t when = timegm(&parts);
  if (when == static_cast<time_t>(-1) && !(year == 1969 && month == 12 && day == 31)) return std::nullopt;
  std::tm back{};
  if (!gmtime_r(&when, &back) || back.tm_year != year - 1900 || back.tm_mon != month - 1 || back.tm_mday != day ||
      back.tm_hour != hour || back.tm_min != minute || back.tm_sec != second)
    return std::nullopt;
  return when;
}

std::string asn1TimeText(const ASN1_TIME* time) {
  struct tm parts {};
  if (ASN1_TIME_to_tm(time, &parts) != 1) return "?";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::shared_ptr<const Csd> Csd::fromFiles(std::string_view certificateDer, std::string_view keyDer,
                                          std::string_view password, const std::string& certificateName,
                                          const std::string& keyName) {
  std::shared_ptr<Csd> csd(new Csd);
  csd->certificateName_ = certificateName;
  csd->certificate_ = certificateFromDer(certificateDer);
  if (!csd->certificate_)
    raise(kind::ESealError, "El archivo \"" + certificateName + "\" no es un certificado X.509 en DER (.cer).");
  csd->key_ = decryptKey(keyDer, password, keyName);
  if (EVP_PKEY_eq(X509_get0_pubkey(csd->certificate_.get()), csd->key_.get()) != 1) {
    ERR_clear_error();
    raise(kind::ESealError,
          "La llave privada \"" + keyName + "\" no corresponde al certificado \"" + certificateName + "\".");
  }
  switch (sealUsageOf(csd->certificate_.get())) {
    case SealUsage::Seal:
      break;
    case SealUsage::NoKeyUsage:
      raise(kind::ESealError, "El certificado \"" + certificateName +
                                  "\" no declara el uso de su llave (extensión keyUsage), así que no se sabe si es "
                                  "un certificado de sello digital (CSD); un CSD la declara con firma digital.");
    case SealUsage::NoSignature:
      raise(kind::ESealError, "El uso de llave del certificado \"" + certificateName +
                                  "\" no permite la firma digital; los CFDI se sellan con un certificado de sello "
                                  "digital (CSD).");
    case SealUsage::Fiel:
      raise(kind::ESealError,
            "El certificado \"" + certificateName +
                "\" es de e.firma (FIEL), no un certificado de sello digital (CSD); los CFDI se sellan con el CSD.");
  }
  csd->number_ = sealing::certificateNumber(csd->certificate_.get());
  csd->certificateBase64_ = encodeBase64(certificateDer);
  csd->rfc_ = holderRfc(csd->certificate_.get());
  return csd;
}

void Csd::checkCanSeal(std::string_view fecha, std::string_view emisorRfc) const {
  const auto wallClock = wallClockSeconds(fecha);
  if (!wallClock)
    raise(kind::ESealError,
          "El atributo Fecha \"" + std::string(fecha) + "\" del comprobante no es una fecha AAAA-MM-DDThh:mm:ss.");
  // Refused only when no Mexican zone puts the Fecha inside the certificate's validity.
  time_t earliest = *wallClock + kEarliestOffset;
  time_t latest = *wallClock + kLatestOffset;
  const ASN1_TIME* notBefore = X509_get0_notBefore(certificate_.get());
  const ASN1_TIME* notAfter = X509_get0_notAfter(certificate_.get());
  if (X509_cmp_time(notBefore, &latest) >= 0 || X509_cmp_time(notAfter, &earliest) <= 0)
    raise(kind::ESealError, "El certificado \"" + certificateName_ + "\" no es vigente en la fecha del comprobante " +
                                std::string(fecha) + " en ninguna zona horaria de México (UTC-5 a UTC-8): vale de " +
                                asn1TimeText(notBefore) + " a " + asn1TimeText(notAfter) + ".");
  std::string issuer(emisorRfc);
  std::transform(issuer.begin(), issuer.end(), issuer.begin(), [](unsigned char c) { return std::toupper(c); });
  if (issuer != rfc_)
    raise(kind::ESealError, "El certificado \"" + certificateName_ + "\" es del RFC " +
                                (rfc_.empty() ? "(ninguno)" : rfc_) + " y el emisor del comprobante (Emisor/@Rfc) es " +
                                std::string(emisorRfc) + ".");
}

void Csd::warnIfNotStampable(std::string_view fecha) const {
  const auto wallClock = wallClockSeconds(fecha);
  if (!wallClock) return;  // checkCanSeal refuses it
  const time_t current = std::chrono::system_clock::to_time_t(fe::now());
  if (*wallClock + kEarliestOffset > current) {
    fe::warn("La Fecha " + std::string(fecha) +
             " del comprobante está en el futuro en todas las zonas horarias de México: los servicios de timbrado "
             "la rechazan.");
    return;
  }
  if (current - (*wallClock + kLatestOffset) <= kStampingWindowSeconds) return;
  std::string message = "La Fecha " + std::string(fecha) +
                        " del comprobante tiene más de 72 horas: los servicios de timbrado solo aceptan comprobantes "
                        "de 72 horas o menos.";
  time_t now = current;
  const ASN1_TIME* notAfter = X509_get0_notAfter(certificate_.get());
  if (X509_cmp_time(notAfter, &now) <= 0)
    message += " Además, el certificado \"" + certificateName_ + "\" venció el " + asn1TimeText(notAfter) + ".";
  fe::warn(message);
}

std::string Csd::sign(std::string_view cadenaOriginal) const {
  EvpMdCtxPtr context(EVP_MD_CTX_new());
  size_t length = static_cast<size_t>(EVP_PKEY_get_size(key_.get()));
  std::string signature(length, '\0');
  if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(cadenaOriginal.data()), cadenaOriginal.size()) != 1)
    raise(kind::ESealError, "No se pudo firmar la cadena original: " + takeOpenSslError());
  signature.resize(length);
  return encodeBase64(signature);
}

}  // namespace fe::sealing
