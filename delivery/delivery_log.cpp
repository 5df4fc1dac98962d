#include "delivery/delivery_log.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "common/warnings.h"

#include <limits>
#include <map>
#include <sstream>

namespace fe::delivery {

namespace {

constexpr const char* kDelivered = "enviado";
constexpr const char* kFailed = "fallido";
constexpr const char* kMail = "correo";
constexpr const char* kUpload = "servidor";

// A field may not carry the separators of the line.
std::string field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

}  // namespace

std::string deliveryLogPath(const std::string& folder) { return folder + "/" + kDeliveryLogName; }

bool appendDeliveryEntry(const std::string& logPath, const DeliveryEntry& entry) {
  const std::string line = utcTimestamp() + "\t" + (entry.delivered ? kDelivered : kFailed) + "\t" +
                           (entry.channel == Channel::mail ? kMail : kUpload) + "\t" + field(entry.xmlPath) + "\t" +
                           field(entry.pdfPath) + "\t" + field(entry.target) + "\t" + field(entry.text);
  return appendLogLine(logPath, line);
}

std::vector<DeliveryEntry> pendingDeliveries(const std::string& logPath) {
  std::istringstream in(readSmallRegularFile(logPath, std::numeric_limits<size_t>::max(), kind::EFileError,
                                             "La bitácora de envíos"));
  std::vector<DeliveryEntry> order;
  std::map<std::string, size_t> latest;  // document, channel and target -> index in `order`
  std::vector<bool> failed;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> parts = splitTabs(line);
    if (parts.size() < 6 || (parts[2] != kMail && parts[2] != kUpload)) continue;  // not one of ours
    DeliveryEntry entry;
    entry.delivered = parts[1] == kDelivered;
    entry.channel = parts[2] == kMail ? Channel::mail : Channel::upload;
    entry.xmlPath = parts[3];
    entry.pdfPath = parts[4];
    entry.target = parts[5];
    entry.text = parts.size() > 6 ? parts[6] : "";
    const std::string key = parts[2] + '\t' + entry.xmlPath + '\t' + entry.target;
    auto [at, added] = latest.emplace(key, order.size());
    if (added) {
      order.push_back(entry);
      failed.push_back(!entry.delivered);
    } else {
      order[at->second] = entry;
      failed[at->second] = !entry.delivered;
    }
  }
  std::vector<DeliveryEntry> pending;
  for (size_t i = 0; i < order.size(); ++i)
    if (failed[i]) pending.push_back(order[i]);
  return pending;
}

}  // namespace fe::delivery
