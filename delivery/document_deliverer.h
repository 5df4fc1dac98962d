#pragma once
// Delivers saved documents as the settings say: mail to the receiver, a copy filed on a server.
// Every outcome, good or bad, becomes a line of the delivery log; a failure never touches the
// saved files and never raises: it is reported and can be retried. One deliverer keeps one SMTP
// session and one upload connection for all the documents it is given (one per worker).
#include "delivery/delivery_log.h"
#include "delivery/delivery_settings.h"
#include "delivery/document_facts.h"

#include <map>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fe::delivery {

class SmtpSender;
class Uploader;

struct DocumentFiles {
  std::string xmlPath;
  std::string pdfPath;  // empty: the XML goes alone
};

struct DeliveryRequest {
  bool mail = false;
  std::vector<std::string> recipients;  // empty: those of the document's addenda
  bool upload = false;
  std::string uploadUrl;  // empty: the settings' upload_url
};

class DocumentDeliverer {
 public:
  explicit DocumentDeliverer(DeliverySettings settings);
  ~DocumentDeliverer();

  // Delivers one document; the outcomes are appended to `logPath` and returned.
  std::vector<DeliveryEntry> deliver(const DocumentFiles& files, const DeliveryRequest& request,
                                     const std::string& logPath);

  // Every delivery of this deliverer over by `deadline` (GeneraFormatoPDF's limit for one
  // document): what could not even begin by then fails, saying the time ran out.
  void setDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }

  // Sends again what `logPath` lists as failed and not delivered since, skipping recipients and
  // files already served; the new outcomes are appended to the same log and returned.
  std::vector<DeliveryEntry> retry(const std::string& logPath);

 private:
  std::vector<DeliveryEntry> outcomes(const DocumentFiles& files, const DeliveryRequest& request);
  std::vector<DeliveryEntry> mail(const DocumentFiles& files, const std::vector<std::string>& recipients);
  DeliveryEntry uploadFile(const DocumentFiles& files, const std::string& localPath, const std::string& folderUrl);
  SmtpSender& smtp();
  Uploader& uploader(const std::string& folderUrl);

  DeliverySettings settings_;
  std::unique_ptr<SmtpSender> smtp_;
  std::map<std::string, std::unique_ptr<Uploader>> uploaders_;  // by server origin
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

}  // namespace fe::delivery
