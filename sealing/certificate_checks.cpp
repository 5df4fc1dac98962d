#include "sealing/certificate_checks.h"

#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fe::sealing {
namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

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
  return upper(text);
}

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

std::optional<CertificateFault> usageFault(const X509* certificate, const std::string& subject) {
  // X509_get_key_usage caches the extensions it parses, hence the cast; the certificate's content
  // does not change.
  const uint32_t usage = X509_get_key_usage(const_cast<X509*>(certificate));
  constexpr uint32_t kEncipherment = KU_KEY_ENCIPHERMENT | KU_DATA_ENCIPHERMENT | KU_KEY_AGREEMENT;
  if (usage == UINT32_MAX)
    return CertificateFault{"seal.certificate-usage", "306", "Certificado",
                            subject + " no declara el uso de su llave (extensión keyUsage), así que no se sabe si es "
                                      "un certificado de sello digital (CSD); un CSD la declara con firma digital."};
  if (!(usage & KU_DIGITAL_SIGNATURE))
    return CertificateFault{"seal.certificate-usage", "306", "Certificado",
                            subject + ": el uso de su llave no permite la firma digital; los CFDI se sellan con un "
                                      "certificado de sello digital (CSD)."};
  if (usage & kEncipherment)
    return CertificateFault{"seal.certificate-efirma", "306", "Certificado",
                            subject + " es de e.firma (FIEL), no un certificado de sello digital (CSD); los CFDI se "
                                      "sellan con el CSD."};
  return std::nullopt;
}

std::optional<CertificateFault> fechaFault(const X509* certificate, std::string_view fecha, const std::string& subject) {
  const auto wallClock = wallClockSeconds(fecha);
  if (!wallClock)
    return CertificateFault{"seal.fecha", "", "Fecha",
                            "El atributo Fecha \"" + std::string(fecha) +
                                "\" del comprobante no es una fecha AAAA-MM-DDThh:mm:ss."};
  // A fault only when no Mexican zone puts the Fecha inside the certificate's validity.
  time_t earliest = *wallClock + kEarliestOffset;
  time_t latest = *wallClock + kLatestOffset;
  const ASN1_TIME* notBefore = X509_get0_notBefore(certificate);
  const ASN1_TIME* notAfter = X509_get0_notAfter(certificate);
  if (X509_cmp_time(notBefore, &latest) < 0 && X509_cmp_time(notAfter, &earliest) > 0) return std::nullopt;
  return CertificateFault{"seal.certificate-validity", "305", "Fecha",
                          subject + " no es vigente en la fecha del comprobante " + std::string(fecha) +
                              " en ninguna zona horaria de México (UTC-5 a UTC-8): vale de " + asn1TimeText(notBefore) +
                              " a " + asn1TimeText(notAfter) + "."};
}

std::optional<CertificateFault> issuerFault(const X509* certificate, std::string_view emisorRfc,
                                            const std::string& subject) {
  const std::string holder = holderRfc(certificate);
  if (upper(std::string(emisorRfc)) == holder) return std::nullopt;
  return CertificateFault{"seal.certificate-rfc", "303", "Certificado",
                          subject + " es del RFC " + (holder.empty() ? "(ninguno)" : holder) +
                              " y el emisor del comprobante (Emisor/@Rfc) es " + std::string(emisorRfc) + "."};
}

}  // namespace fe::sealing
