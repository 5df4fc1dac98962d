#pragma once
// OpenSSL objects owned by unique_ptrs, base64 as CFDI writes it (one line, no breaks), the
// certificate facts that a seal and its check both read, and text that wipes itself.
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

std::string base64Encode(std::string_view bytes);
// Nothing when the text is not base64 (blanks and line breaks inside are allowed).
std::optional<std::string> base64Decode(std::string_view text);

// An X.509 certificate in DER; null when the bytes are not one.
X509Ptr certificateFromDer(std::string_view der);
std::string certificateDer(const X509* certificate);

// NoCertificado: the certificate's serial number, whose bytes are ASCII digits.
std::string certificateNumber(const X509* certificate);

// True when `signature` is the RSA-SHA256 signature of `data` by the certificate's key.
bool verifySha256(const X509* certificate, std::string_view data, std::string_view signature);

// The text of OpenSSL's most recent error on this thread (emptying its queue), for messages.
std::string takeOpenSslError();

// A password or other secret: its bytes are overwritten when it goes away.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  // Copied, then wiped at the source: a moved short string would leave its bytes behind.
  SecretText(SecretText&& other) : text_(other.text_) { other.wipe(); }
  SecretText& operator=(SecretText&& other);
  ~SecretText() { wipe(); }
  std::string_view view() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  void wipe() noexcept;
  std::string text_;
};

}  // namespace fe::sealing
