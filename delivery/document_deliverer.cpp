#include "delivery/document_deliverer.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "delivery/delivery_error.h"
#include "delivery/mail_template.h"
#include "delivery/mime_message.h"
#include "delivery/remote_folder.h"
#include "delivery/server_url.h"
#include "delivery/smtp_sender.h"
#include "delivery/uploader.h"

#include <algorithm>
#include <filesystem>

namespace fe::delivery {

namespace {

constexpr size_t kMaxAttachmentBytes = size_t(64) << 20;

DeliveryEntry failedEntry(Channel channel, const DocumentFiles& files, const std::string& target, std::string text) {
  return {false, channel, files.xmlPath, files.pdfPath, target, std::move(text)};
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

Attachment attachmentOf(const std::string& path, const char* contentType) {
  return {fileName(path), contentType,
          readSmallRegularFile(path, kMaxAttachmentBytes, kind::EDeliveryError, "El archivo por adjuntar")};
}

// The folder URL of a filed document's URL: everything up to its last '/'.
std::string folderOf(const std::string& fileUrl) { return fileUrl.substr(0, fileUrl.rfind('/') + 1); }

}  // namespace

DocumentDeliverer::DocumentDeliverer(DeliverySettings settings) : settings_(std::move(settings)) {}
DocumentDeliverer::~DocumentDeliverer() = default;

SmtpSender& DocumentDeliverer::smtp() {
  if (!settings_.mail)
    raise(kind::EDeliveryError, "No hay servidor de correo configurado: falta smtp_url en la sección [delivery].");
  if (!smtp_) smtp_ = std::make_unique<SmtpSender>(*settings_.mail, settings_.caFile, settings_.timeout);
  smtp_->setDeadline(deadline_);
  return *smtp_;
}

Uploader& DocumentDeliverer::uploader(const std::string& folderUrl) {
  const std::string origin = parseServerUrl(folderUrl, "upload_url").origin();
  auto& slot = uploaders_[origin];
  if (!slot) {
    UploadSettings upload = settings_.upload.value_or(UploadSettings{});
    upload.url = folderUrl;
    slot = std::make_unique<Uploader>(upload, settings_.caFile, settings_.timeout);
  }
  slot->setDeadline(deadline_);
  return *slot;
}

std::vector<DeliveryEntry> DocumentDeliverer::mail(const DocumentFiles& files,
                                                   const std::vector<std::string>& recipients) {
  std::vector<DeliveryEntry> entries;
  std::vector<std::string> envelope;
  try {
    const DocumentFacts facts = readDocumentFacts(files.xmlPath);
    std::vector<std::string> to;
    // An address that is not one fails on its own; the others still get the message.
    for (const std::string& address : recipients.empty() ? facts.receiverEmails : recipients) {
      if (isPlainAddress(address)) to.push_back(address);
      else
        entries.push_back(
            failedEntry(Channel::mail, files, address,
                        "El envio del email ha fallado para " + address + ": la dirección no es válida."));
    }
    if (to.empty() && !entries.empty()) return entries;
    if (to.empty())
      return {failedEntry(Channel::mail, files, kNoTarget,
                          "El documento no trae direcciones de correo (Receptor_Email) y no se indicó ninguna.")};
    envelope = to;
    if (settings_.mail && settings_.mail->copyToIssuer && recipients.empty())
      appendAddresses(facts.issuerEmail.empty() ? settings_.mail->from : facts.issuerEmail, envelope);
    SmtpSender& sender = smtp();
    MailMessage message;
    message.from = settings_.mail->from;
    message.to = to;
    const MailText text = mailTextFor(settings_.mail->templateFile, facts);
    message.subject = text.subject;
    message.body = text.body;
    message.attachments.push_back(attachmentOf(files.xmlPath, "application/xml"));
    if (!files.pdfPath.empty()) message.attachments.push_back(attachmentOf(files.pdfPath, "application/pdf"));
    const std::string bytes = buildMimeMessage(message, fe::now(), newMessageId(message.from));
    for (const std::string& address : envelope) {
      const SendOutcome outcome = sender.send(bytes, address);
      entries.push_back({outcome.delivered, Channel::mail, files.xmlPath, files.pdfPath, address, outcome.message});
    }
  } catch (const fe::Error& error) {
    // Settings or files that do not allow sending: every recipient not yet tried failed for it.
    const std::vector<std::string> targets = !envelope.empty()    ? envelope
                                             : recipients.empty() ? std::vector<std::string>{kNoTarget}
                                                                  : recipients;
    for (const std::string& target : targets)
      if (std::none_of(entries.begin(), entries.end(), [&](const DeliveryEntry& e) { return e.target == target; }))
        entries.push_back(failedEntry(Channel::mail, files, target, error.message()));
  }
  return entries;
}

DeliveryEntry DocumentDeliverer::uploadFile(const DocumentFiles& files, const std::string& localPath,
                                            const std::string& folderUrl) {
  try {
    const UploadOutcome outcome = uploader(folderUrl).upload(localPath, folderUrl);
    return {outcome.delivered, Channel::upload, files.xmlPath, files.pdfPath, outcome.remoteUrl, outcome.message};
  } catch (const fe::Error& error) {
    return failedEntry(Channel::upload, files, folderUrl + percentEncode(fileName(localPath)), error.message());
  }
}

std::vector<DeliveryEntry> DocumentDeliverer::outcomes(const DocumentFiles& files, const DeliveryRequest& request) {
  std::vector<DeliveryEntry> entries;
  if (request.mail) entries = mail(files, request.recipients);
  if (request.upload) {
    const std::string pattern = !request.uploadUrl.empty() ? request.uploadUrl
                                : settings_.upload         ? settings_.upload->url
                                                           : std::string();
    std::string folderUrl;
    try {
      if (pattern.empty())
        raise(kind::EDeliveryError, "No hay servidor para subir: falta upload_url en la sección [delivery].");
      folderUrl = remoteFolderUrl(pattern, readDocumentFacts(files.xmlPath));
    } catch (const fe::Error& error) {
      entries.push_back(failedEntry(Channel::upload, files, pattern.empty() ? kNoTarget : pattern, error.message()));
    }
    if (!folderUrl.empty())
      for (const std::string& local : {files.xmlPath, files.pdfPath})
        if (!local.empty()) entries.push_back(uploadFile(files, local, folderUrl));
  }
  return entries;
}

std::vector<DeliveryEntry> DocumentDeliverer::deliver(const DocumentFiles& files, const DeliveryRequest& request,
                                                      const std::string& logPath) {
  std::vector<DeliveryEntry> entries = outcomes(files, request);
  for (const DeliveryEntry& entry : entries) appendDeliveryEntry(logPath, entry);
  return entries;
}

std::vector<DeliveryEntry> DocumentDeliverer::retry(const std::string& logPath) {
  std::vector<DeliveryEntry> entries;
  for (const DeliveryEntry& pending : pendingDeliveries(logPath)) {
    const DocumentFiles files{pending.xmlPath, pending.pdfPath};
    if (pending.channel == Channel::mail) {
      // A failure without a recipient (none found) is tried again with the document's own.
      const std::vector<std::string> to =
          pending.target == kNoTarget ? std::vector<std::string>{} : std::vector<std::string>{pending.target};
      for (DeliveryEntry& entry : mail(files, to)) entries.push_back(std::move(entry));
    } else if (pending.target == kNoTarget || pending.target.find('{') != std::string::npos) {
      DeliveryRequest request;
      request.upload = true;
      request.uploadUrl = pending.target == kNoTarget ? std::string() : pending.target;
      for (DeliveryEntry& entry : outcomes(files, request)) entries.push_back(std::move(entry));
    } else {
      const std::string remoteName = percentDecode(pending.target.substr(pending.target.rfind('/') + 1));
      const std::string local =
          fileName(files.pdfPath) == remoteName && !files.pdfPath.empty() ? files.pdfPath : files.xmlPath;
      entries.push_back(uploadFile(files, local, folderOf(pending.target)));
    }
  }
  for (const DeliveryEntry& entry : entries) appendDeliveryEntry(logPath, entry);
  return entries;
}

}  // namespace fe::delivery
