#pragma once
// Stamping a saved, sealed CFDI file, so that nothing is stamped twice and no stamp is lost:
//
// - Before the request leaves, its TransaccionID is saved beside the document
//   (`<file>.transaccion`). A run that finds that file uses the same TransaccionID and asks the
//   service for the outcome first: a crash or a lost answer never leads to a second stamp where
//   the service can tell.
// - The stamped document is checked (stamped_reply.h), then saved at the target name in one
//   step; only then are the sealed file (when the target is another file) and the TransaccionID
//   removed. On any failure the sealed file and its TransaccionID stay as they were.
// - A document whose Fecha is more than 72 hours old can no longer be stamped: it is reported as
//   expired and left alone, never re-dated.
#include "services/stamping_client.h"
#include "validation/stamp_seal.h"

#include <string>

namespace fe::services {

inline constexpr const char* kTransactionSuffix = ".transaccion";

struct StampedFile {
  std::string uuid;
  bool sealVerified = false;
};

StampedFile stampSavedFile(StampingClient& client, const validation::StampCertificates& certificates,
                           const std::string& sealedPath, const std::string& targetPath);

}  // namespace fe::services
