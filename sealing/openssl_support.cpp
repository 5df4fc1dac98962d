#include "sealing/openssl_support.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

namespace fe::sealing {

X509Ptr certificateFromDer(std::string_view der) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  // Trailing bytes mean this is not a DER certificate file, whatever its start looks like.
  if (certificate && cursor != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) certificate.reset();
  if (!certificate) ERR_clear_error();
  return certificate;
}

std::string certificateDer(const X509* certificate) {
  unsigned char* der = nullptr;
  int length = i2d_X509(certificate, &der);
  if (length <= 0) return {};
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

std::string certificateNumber(const X509* certificate) {
  std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr),
                                                     BN_free);
  if (!serial) return {};
  std::string bytes(static_cast<size_t>(BN_num_bytes(serial.get())), '\0');
  BN_bn2bin(serial.get(), reinterpret_cast<unsigned char*>(bytes.data()));
  return bytes;
}

bool verifySha256(const X509* certificate, std::string_view data, std::string_view signature) {
  EVP_PKEY* key = X509_get0_pubkey(certificate);
  EvpMdCtxPtr context(EVP_MD_CTX_new());
  bool valid =
      key && context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  ERR_clear_error();
  return valid;
}

std::string takeOpenSslError() {
  unsigned long code = ERR_peek_last_error();
  char text[256] = "";
  if (code) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

}  // namespace fe::sealing
