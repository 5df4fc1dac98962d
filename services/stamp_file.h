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
#include "services/stamped_reply.h"
#include "services/stamping_client.h"
#include "validation/stamp_seal.h"

#include <string>

namespace fe::services {

inline constexpr const char* kTransactionSuffix = ".transaccion";

struct StampedFile {
  std::string uuid;
  bool sealVerified = false;
};

// Refuses (ServiceError, Local) a document that is stamped already, not sealed, or whose Fecha is
// more than 72 hours old; `path` names it in the message.
void checkStampable(const std::string& xml, const std::string& path);

// The stamping of a saved sealed file without saving the answer: the TransaccionID dance above,
// the request and the reply check. The caller saves `xml` at its target and then calls
// settleStampedFile; until then the sealed file and its TransaccionID stay.
struct StampedText {
  std::string xml;  // UTF-8, as the service answered
  StampFacts facts;
  std::int64_t transactionId = 0;
};
StampedText stampSealedFile(StampingClient& client, const validation::StampCertificates& certificates,
                            const std::string& sealedPath);

// Once the stamped document is saved at `targetPath`: the sealed file (when it is another) and its
// TransaccionID go.
void settleStampedFile(const std::string& sealedPath, const std::string& targetPath);

// All three: stamps the sealed file and saves the stamped document at `targetPath` in one step.
StampedFile stampSavedFile(StampingClient& client, const validation::StampCertificates& certificates,
                           const std::string& sealedPath, const std::string& targetPath);

}  // namespace fe::services
