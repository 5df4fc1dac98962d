#pragma once
// The delivery log beside the documents: one line per document and recipient or server, with the
// time and the server's words, appended whole so that several processes may share it. It is
// also what `formatengine send --retry` reads to send again what failed.
//
//   2026-12-14T03:40:00Z<TAB>fallido<TAB>correo<TAB>/out/A1.XML<TAB>/out/A1.PDF<TAB>ana@example.com<TAB>texto
#include <string>
#include <vector>

namespace fe::delivery {

inline constexpr const char* kDeliveryLogName = "formatengine-delivery.log";

// The target of a failure that reached no recipient or server: none was known yet (no address in
// the document, settings that could not be read). A retry takes the document's own.
inline constexpr const char* kNoTarget = "-";

enum class Channel { mail, upload };

struct DeliveryEntry {
  bool delivered = false;
  Channel channel = Channel::mail;
  std::string xmlPath;
  std::string pdfPath;  // empty when only the XML went
  std::string target;   // the address, or the folder URL
  std::string text;
};

// folder/formatengine-delivery.log
std::string deliveryLogPath(const std::string& folder);

// Appends one line; false when the log cannot be written (the delivery itself is not undone).
bool appendDeliveryEntry(const std::string& logPath, const DeliveryEntry& entry);

// The entries whose latest line for the same document, channel and target says it failed, in
// the order they first failed. Throws EFileError when the log cannot be read.
std::vector<DeliveryEntry> pendingDeliveries(const std::string& logPath);

}  // namespace fe::delivery
