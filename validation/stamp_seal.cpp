#include "validation/stamp_seal.h"

#include "common/base64.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "sealing/cadena_original.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "sealing/sat_resources.h"
#include "validation/checks.h"

#include <filesystem>

namespace fe::validation {
namespace {

constexpr std::string_view kStampStylesheet =
    "www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt";
constexpr size_t kMaxCertificateBytes = 64 * 1024;

}  // namespace

std::shared_ptr<const StampCertificates> StampCertificates::load(const std::string& extraFolder) {
  auto certificates = std::make_shared<StampCertificates>();
  certificates->addFolder(sealing::satFile("certificados-sat"));
  if (!extraFolder.empty()) {
    if (!std::filesystem::is_directory(extraFolder))
      raise(kind::EFileError, "La carpeta de certificados de timbrado \"" + extraFolder + "\" no existe.");
    certificates->addFolder(extraFolder);
  }
  return certificates;
}

void StampCertificates::addFolder(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".cer" || !entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    if (std::filesystem::file_size(entry.path()) > kMaxCertificateBytes) continue;
    sealing::X509Ptr certificate = sealing::certificateFromDer(readWholeFile(path));
    if (!certificate) raise(kind::EFileError, "\"" + path + "\" no es un certificado X.509 en DER.");
    byNumber_[sealing::certificateNumber(certificate.get())] = std::move(certificate);
  }
  if (error) raise(kind::EFileError, "La carpeta de certificados \"" + folder + "\" no se puede leer.");
}

const X509* StampCertificates::find(const std::string& number) const {
  auto found = byNumber_.find(number);
  return found == byNumber_.end() ? nullptr : found->second.get();
}

std::string stampCadenaOriginal(const xmlNode* stamp) {
  // The stylesheet reads the stamp as its document's root: it runs on a copy standing alone.
  sealing::XmlDocPtr alone(xmlNewDoc(BAD_CAST "1.0"));
  xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(stamp), alone.get(), 1);
  if (!alone || !copy) raise(kind::EOutOfMemory, "Memoria insuficiente");
  xmlDocSetRootElement(alone.get(), copy);
  xmlReconciliateNs(alone.get(), copy);
  return sealing::cadenaWithStylesheet(alone.get(), kStampStylesheet);
}

StampSealCheck verifyStampSeal(const xmlNode* stamp, const StampCertificates& certificates) {
  const X509* certificate = certificates.find(sealing::attribute(stamp, "NoCertificadoSAT").value_or(""));
  if (!certificate) return StampSealCheck::UnknownCertificate;
  const auto signature = decodeBase64(sealing::attribute(stamp, "SelloSAT").value_or(""));
  if (!signature) return StampSealCheck::Forged;
  return sealing::verifySha256(certificate, stampCadenaOriginal(stamp), *signature) ? StampSealCheck::Verified
                                                                                    : StampSealCheck::Forged;
}

void checkStampSeal(xmlDoc* document, const StampCertificates& certificates, Findings& findings) {
  const xmlNode* stamp = sealing::stampOf(xmlDocGetRootElement(document));
  if (!stamp) return;
  const std::string number = sealing::attribute(stamp, "NoCertificadoSAT").value_or("");
  switch (verifyStampSeal(stamp, certificates)) {
    case StampSealCheck::Verified:
      return;
    case StampSealCheck::Forged:
      findings.push_back({"stamp.sello-sat", placeOf(stamp, "SelloSAT"),
                          "El SelloSAT no corresponde a la cadena original del timbre con el certificado " + number +
                              ": el timbre fue alterado o no lo emitió quien dice."});
      return;
    case StampSealCheck::UnknownCertificate:
      findings.push_back({"stamp.sello-sat-unverified", placeOf(stamp, "NoCertificadoSAT"),
                          "No se pudo verificar el SelloSAT sin conexión: el certificado " + number +
                              " no está entre los conocidos (agregue su .cer a la carpeta de certificados).",
                          "", true});
      return;
  }
}

}  // namespace fe::validation
