#pragma once
// The checks of a seal certificate that need only the certificate and the document it seals: the
// kind of certificate (a CSD, not an e.firma), its validity at the document's Fecha, and its
// holder's RFC against the issuer's. Sealing refuses a document for each of them; validation
// reports the same faults as findings of a sealed document, with the same words.
//
// Whether the tax authority issued the certificate cannot be told offline without its CA
// certificates, which the product does not carry; no check here claims it.
#include "sealing/openssl_support.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace fe::sealing {

// Fecha carries no zone: it is the issuer's wall-clock time somewhere in Mexico, whose zones run
// from UTC-5 (Quintana Roo) to UTC-8 (Baja California). The instants it can stand for are the
// wall clock read as UTC plus five to eight hours.
inline constexpr time_t kEarliestOffset = 5 * 3600;
inline constexpr time_t kLatestOffset = 8 * 3600;

struct CertificateFault {
  const char* code;       // ours, stable: "seal.certificate-usage", "seal.certificate-validity", ...
  const char* official;   // the stamping service's answer for it ("306"), or "" when it has none
  const char* attribute;  // the Comprobante's attribute the fault is about
  std::string message;    // Spanish
};

// `subject` names the certificate at the start of a sentence: "El certificado \"csd.cer\"".

// A CSD's key usage is digital signature (and non-repudiation) only; an e.firma's also enciphers
// or agrees keys. A certificate without the extension is refused for not saying.
std::optional<CertificateFault> usageFault(const X509* certificate, const std::string& subject);
// Fecha ("YYYY-MM-DDThh:mm:ss", wall-clock time in one of Mexico's zones, UTC-5 to UTC-8) must be
// a real date inside the certificate's validity in at least one of those zones.
std::optional<CertificateFault> fechaFault(const X509* certificate, std::string_view fecha, const std::string& subject);
// The issuer's RFC (Emisor/@Rfc) must be the certificate holder's.
std::optional<CertificateFault> issuerFault(const X509* certificate, std::string_view emisorRfc,
                                            const std::string& subject);

// The holder's RFC from the subject's x500UniqueIdentifier, upper case ("" when it has none).
std::string holderRfc(const X509* certificate);
// The wall clock of "YYYY-MM-DDThh:mm:ss" read as UTC; nothing for another form or a date that
// does not exist.
std::optional<time_t> wallClockSeconds(std::string_view fecha);
// "2027-05-18T11:43:51Z".
std::string asn1TimeText(const ASN1_TIME* time);

}  // namespace fe::sealing
