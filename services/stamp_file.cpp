#include "services/stamp_file.h"

#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/file_reading.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "services/service_error.h"
#include "services/stamped_reply.h"
#include "services/transaction_id.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace fe::services {
namespace {

constexpr auto kStampingWindow = std::chrono::hours(72);

std::int64_t savedTransaction(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  const std::string text = readWholeFile(path);
  try {
    const long long id = std::stoll(text);
    if (id > 0) return id;
  } catch (const std::exception&) {}
  throw ServiceError(Failure::Local, "El archivo \"" + path + "\" no tiene un TransaccionID.");
}

}  // namespace

void checkStampable(const std::string& xml, const std::string& path) {
  sealing::XmlDocPtr document = sealing::parseXml(xml, path);
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (sealing::stampOf(root)) throw ServiceError(Failure::Local, path + " ya está timbrado.");
  if (sealing::attribute(root, "Sello").value_or("").empty())
    throw ServiceError(Failure::Local, path + " no está sellado: solo se timbra un comprobante sellado.");
  const std::string fecha = sealing::attribute(root, "Fecha").value_or("");
  LocalDateTime t;
  if (std::sscanf(fecha.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    throw ServiceError(Failure::Local, path + " no tiene una Fecha AAAA-MM-DDThh:mm:ss.");
  if (now() - localInstant(t) > kStampingWindow)
    throw ServiceError(Failure::Local, path + " venció: su Fecha " + fecha +
                                           " tiene más de 72 horas y los servicios ya no lo timbran. Se deja como "
                                           "está; hay que emitirlo de nuevo.");
}

StampedText stampSealedFile(StampingClient& client, const validation::StampCertificates& certificates,
                            const std::string& sealedPath) {
  const std::string sealed = readWholeFile(sealedPath);
  checkStampable(sealed, sealedPath);
  const std::string transactionPath = sealedPath + kTransactionSuffix;
  std::int64_t transactionId = savedTransaction(transactionPath);
  const bool mayBeStamped = transactionId != 0;
  if (!mayBeStamped) {
    transactionId = newTransactionId();
    writeFileAtomically(transactionPath, std::to_string(transactionId) + "\n");
  }
  StampedText result{client.stamp(sealed, transactionId, mayBeStamped), {}, transactionId};
  result.facts = checkStampedReply(sealed, result.xml, client.name(), certificates);
  return result;
}

void settleStampedFile(const std::string& sealedPath, const std::string& targetPath) {
  std::error_code ignored;
  if (std::filesystem::absolute(targetPath) != std::filesystem::absolute(sealedPath))
    std::filesystem::remove(sealedPath, ignored);
  std::filesystem::remove(sealedPath + kTransactionSuffix, ignored);
}

StampedFile stampSavedFile(StampingClient& client, const validation::StampCertificates& certificates,
                           const std::string& sealedPath, const std::string& targetPath) {
  const StampedText stamped = stampSealedFile(client, certificates, sealedPath);
  writeFileAtomically(targetPath, stamped.xml);
  settleStampedFile(sealedPath, targetPath);
  return {stamped.facts.uuid, stamped.facts.sealVerified};
}

}  // namespace fe::services
