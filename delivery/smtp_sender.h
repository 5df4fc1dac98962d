#pragma once
// Sends messages through one SMTP server with libcurl, one recipient per transfer: libcurl gives
// no code per recipient when it sends to several at once, and each refusal must be told with its
// own code and text. The session (TLS, login) is kept between messages and reused.
#include "delivery/curl_transfer.h"
#include "delivery/delivery_settings.h"
#include "common/secret_text.h"

#include <string>

namespace fe::delivery {

// The text a refused recipient gets (the address, the server's code, the server's words).
inline constexpr const char* kRecipientRefusedText = "El envio del email ha fallado para %s. Código de error %s: %s";

struct SendOutcome {
  bool delivered = false;
  std::string code;        // the server's reply code ("550"), empty when it never answered
  std::string serverText;  // the server's words after the code, or libcurl's reason
  std::string message;     // what the user reads
};

class SmtpSender {
 public:
  // Reads the password (settings file, else FORMATENGINE_SMTP_PASSWORD); throws EDeliveryError or
  // ESealError for settings that cannot work (a URL that is not smtp or smtps, a password file
  // others may read).
  SmtpSender(const MailSettings& settings, const std::string& caFile, std::chrono::seconds timeout);

  // Sends the whole message `bytes` to `recipient` from the settings' sender. A recipient that
  // is not a plain address (see mime_message.h) raises EDeliveryError without any traffic.
  SendOutcome send(const std::string& bytes, const std::string& recipient);

  // Every transfer over by `deadline` (see CurlTransfer::setDeadline).
  void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { transfer_.setDeadline(deadline); }

 private:
  CurlTransfer transfer_;
  std::string url_;
  std::string from_;
  fe::SecretText password_;
  std::string user_;
};

// The password named by a settings file entry, else by the environment variable; empty when
// neither is there.
fe::SecretText passwordFrom(const std::string& file, const char* variable);

}  // namespace fe::delivery
