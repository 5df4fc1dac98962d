#include "engine/stamp_step.h"

#include "common/atomic_file.h"
#include "common/file_reading.h"
#include "sealing/libxml_document.h"
#include "services/service_error.h"
#include "services/stamp_file.h"
#include "services/stamping_client.h"

#include <filesystem>

namespace fe::engine {

namespace fs = std::filesystem;

std::string pendingPathFor(const std::string& finalXmlPath, const std::string& pendingFolder) {
  const fs::path folder = pendingFolder.empty() ? fs::path(finalXmlPath).parent_path() / kPendingFolderName
                                                : fs::path(pendingFolder);
  return (folder / fs::path(finalXmlPath).filename()).string();
}

StampSession::StampSession(services::StampingSettings settings)
    : settings_(std::move(settings)), credentials_(services::loadCredentials(settings_)) {
  transport_ = std::make_unique<services::HttpTransport>(settings_.transport);
  client_ = services::makeStampingClient(settings_, credentials_, *transport_);
  certificates_ = validation::StampCertificates::load(settings_.stampCertificates);
}

StampSession::~StampSession() = default;

const char* StampSession::serviceName() const { return client_->name(); }

std::string StampSession::stamp(const std::string& sealedUtf8, const std::string& finalXmlPath,
                                const std::string& pendingFolder) {
  const std::string pending = pendingPathFor(finalXmlPath, pendingFolder);
  // A document that cannot be stamped (not sealed) is refused before it is put aside.
  services::checkStampable(sealedUtf8, finalXmlPath);
  std::error_code error;
  // A document already waiting under this name may have been stamped by the service: replacing it
  // would lose that stamp. It is finished (or removed) first.
  if (fs::exists(pending, error) || fs::exists(pending + services::kTransactionSuffix, error))
    throw services::ServiceError(services::Failure::Local,
                                 "Ya espera un comprobante con el nombre \"" + fs::path(pending).filename().string() +
                                     "\" en " + fs::path(pending).parent_path().string() +
                                     "; termínelo con formatengine stamp --pending antes de generar otro.");
  fs::create_directories(fs::path(pending).parent_path(), error);
  writeFileAtomically(pending, sealedUtf8);
  try {
    return services::stampSealedFile(*client_, *certificates_, pending).xml;
  } catch (const Error& e) {
    std::string transaction;
    std::error_code ignored;
    if (fs::is_regular_file(pending + services::kTransactionSuffix, ignored))
      transaction = readWholeFile(pending + services::kTransactionSuffix);
    while (!transaction.empty() && (transaction.back() == '\n' || transaction.back() == '\r')) transaction.pop_back();
    // The service is named once: the clients' texts name it already, our own checks may not.
    const std::string service = client_->name();
    const std::string said = e.message().rfind(service, 0) == 0 ? e.message() : service + ": " + e.message();
    raise(kind::EStampError, said +
                                 " El comprobante sellado espera en " + pending +
                                 (transaction.empty() ? "" : " (TransaccionID " + transaction + ")") +
                                 "; formatengine stamp --pending " + fs::path(pending).parent_path().string() +
                                 " lo termina.");
  }
}

void StampSession::finishPending(const std::string& pendingPath, const std::string& finalXmlPath) {
  services::stampSavedFile(*client_, *certificates_, pendingPath, finalXmlPath);
}

void StampSession::settle(const std::string& finalXmlPath, const std::string& pendingFolder) {
  const std::string pending = pendingPathFor(finalXmlPath, pendingFolder);
  services::settleStampedFile(pending, finalXmlPath);
  std::error_code ignored;
  fs::remove(fs::path(pending).parent_path(), ignored);  // only when nothing else waits there
}

}  // namespace fe::engine
