#pragma once
// Stamping as a step of generation: the sealed document goes to the stamping service before it is
// saved, and only the stamped one is saved at the final name. While the service has not answered,
// the sealed document waits in `pendientes/` beside the output with its TransaccionID, so that a
// failure (or a crash) loses nothing: `formatengine stamp --pending DIR` finishes it later. One
// session per process (or thread) keeps one connection and one Ecodex token for all its documents.
#include "services/stamping_settings.h"

#include <memory>
#include <string>

namespace fe::services {
class HttpTransport;
class StampingClient;
}  // namespace fe::services
namespace fe::validation {
class StampCertificates;
}  // namespace fe::validation

namespace fe::engine {

inline constexpr const char* kPendingFolderName = "pendientes";

class StampSession {
 public:
  // Reads the credentials now, so that a missing one stops a run before any document is made.
  explicit StampSession(services::StampingSettings settings);
  ~StampSession();
  StampSession(const StampSession&) = delete;
  StampSession& operator=(const StampSession&) = delete;

  // The stamped text (UTF-8) of a sealed document meant for `finalXmlPath`. The sealed text waits
  // in `pendingFolder` (empty: pendientes/ beside the final name) under the final file name until
  // settle(). Raises EStampError naming the service, the provider's code and where the sealed
  // document waits.
  std::string stamp(const std::string& sealedUtf8, const std::string& finalXmlPath, const std::string& pendingFolder);

  // A document a stopped run left waiting at `pendingPath`: stamped (the service asked first for the
  // outcome of its TransaccionID), saved at `finalXmlPath`, and the waiting copy gone.
  void finishPending(const std::string& pendingPath, const std::string& finalXmlPath);

  // After the stamped text is saved at `finalXmlPath`: the waiting copy and its TransaccionID go.
  void settle(const std::string& finalXmlPath, const std::string& pendingFolder);

  const char* serviceName() const;

 private:
  services::StampingSettings settings_;
  services::Credentials credentials_;  // the client reads them on each call
  std::unique_ptr<services::HttpTransport> transport_;
  std::unique_ptr<services::StampingClient> client_;
  std::shared_ptr<const validation::StampCertificates> certificates_;
};

// The waiting copy's path for a final XML path.
std::string pendingPathFor(const std::string& finalXmlPath, const std::string& pendingFolder);

}  // namespace fe::engine
