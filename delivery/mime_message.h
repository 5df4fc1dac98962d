#pragma once
// A document's mail as standard MIME (RFC 5322, 2045-2047, 2231): UTF-8 headers as encoded
// words, a UTF-8 text body and the attachments in base64 with their file names, a Message-ID and
// a Date. Lines end in CRLF and stay under 78 characters.
#include "common/clock.h"

#include <string>
#include <string_view>
#include <vector>

namespace fe::delivery {

struct Attachment {
  std::string fileName;     // as the receiver sees it (UTF-8)
  std::string contentType;  // "application/xml", "application/pdf"
  std::string bytes;
};

struct MailMessage {
  std::string from;
  std::vector<std::string> to;
  std::string subject;
  std::string body;
  std::vector<Attachment> attachments;
};

// Whether `address` is a bare mailbox (local@domain) that can go into an SMTP command and a
// header as is: no blanks, angle brackets, quotes or line breaks.
bool isPlainAddress(std::string_view address);

// A header value as RFC 2047 encoded words when it is not plain ASCII, folded to fit the line.
std::string encodeHeaderText(std::string_view text);

// A new Message-ID value, `<random@domain>` with the domain of `from`.
std::string newMessageId(std::string_view from);

// The whole message. Throws EDeliveryError when an address is not a plain one.
std::string buildMimeMessage(const MailMessage& message, Instant date, const std::string& messageId);

}  // namespace fe::delivery
