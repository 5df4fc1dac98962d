#include "sealing/csd.h"

#include "common/base64.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/warnings.h"
#include "sealing/certificate_checks.h"
#include "sealing/seal_error.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>

#include <chrono>
#include <ctime>

namespace fe::sealing {
namespace {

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

// Stamping services accept a document whose Fecha is at most 72 hours old.
constexpr time_t kStampingWindowSeconds = 72 * 3600;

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
  if (auto fault = usageFault(csd->certificate_.get(), "El certificado \"" + certificateName + "\""))
    raise(kind::ESealError, fault->message);
  csd->number_ = sealing::certificateNumber(csd->certificate_.get());
  csd->certificateBase64_ = encodeBase64(certificateDer);
  csd->rfc_ = holderRfc(csd->certificate_.get());
  return csd;
}

void Csd::checkCanSeal(std::string_view fecha, std::string_view emisorRfc) const {
  const std::string subject = "El certificado \"" + certificateName_ + "\"";
  if (auto fault = fechaFault(certificate_.get(), fecha, subject)) raise(kind::ESealError, fault->message);
  if (auto fault = issuerFault(certificate_.get(), emisorRfc, subject)) raise(kind::ESealError, fault->message);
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
