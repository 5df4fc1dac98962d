#pragma once
// OpenSSL objects owned by unique_ptrs and the certificate facts that a seal and its check both
// read.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fe::sealing {

struct OpenSslFree {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using X509Ptr = std::unique_ptr<X509, OpenSslFree>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using EvpMdCtxPtr = std::unique_ptr<EVP_MD_CTX, OpenSslFree>;

// An X.509 certificate in DER; null when the bytes are not one.
X509Ptr certificateFromDer(std::string_view der);
std::string certificateDer(const X509* certificate);

// NoCertificado: the certificate's serial number, whose bytes are ASCII digits.
std::string certificateNumber(const X509* certificate);

// True when `signature` is the RSA-SHA256 signature of `data` by the certificate's key.
bool verifySha256(const X509* certificate, std::string_view data, std::string_view signature);

// The text of OpenSSL's most recent error on this thread (emptying its queue), for messages.
std::string takeOpenSslError();

}  // namespace fe::sealing
