#include "delivery/smtp_sender.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "delivery/delivery_error.h"
#include "delivery/mime_message.h"
#include "delivery/server_url.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace fe::delivery {

namespace {

// The last reply line that carries a code ("550 5.1.1 <x@y>: Recipient address rejected"), or
// with `refusal` the last one that refuses (4xx, 5xx): libcurl says goodbye ("221 Bye") after a
// refusal, and the refusal is what the user must read.
bool lastCodedReply(const std::vector<std::string>& replies, std::string& code, std::string& text,
                    bool refusal = false) {
  for (auto line = replies.rbegin(); line != replies.rend(); ++line) {
    if (line->size() < 3 || !std::isdigit(static_cast<unsigned char>((*line)[0])) ||
        !std::isdigit(static_cast<unsigned char>((*line)[1])) || !std::isdigit(static_cast<unsigned char>((*line)[2])))
      continue;
    if (refusal && (*line)[0] < '4') continue;
    code = line->substr(0, 3);
    text = line->size() > 4 ? line->substr(4) : std::string();
    return true;
  }
  return false;
}

}  // namespace

fe::SecretText passwordFrom(const std::string& file, const char* variable) {
  if (!file.empty()) return fe::readPasswordFile(file, kind::EDeliveryError);
  const char* value = std::getenv(variable);
  return fe::SecretText(value ? value : "");
}

SmtpSender::SmtpSender(const MailSettings& settings, const std::string& caFile, std::chrono::seconds timeout)
    : from_(settings.from), user_(settings.user) {
  const ServerUrl server = parseServerUrl(settings.url, "smtp_url");
  if (server.scheme != "smtp" && server.scheme != "smtps")
    raise(kind::EDeliveryError,
          "smtp_url debe empezar con smtps:// (TLS desde el inicio, puerto 465) o smtp:// "
          "(STARTTLS, puerto 587).");
  if (!isPlainAddress(from_)) raise(kind::EDeliveryError, "La dirección mail_from \"" + from_ + "\" no es válida.");
  url_ = server.origin() + server.path;
  if (user_.empty()) user_ = server.user;
  password_ = passwordFrom(settings.passwordFile, kSmtpPasswordVariable);
  if (!user_.empty() && password_.empty())
    raise(kind::EDeliveryError, std::string("Falta la contraseña del correo: indique smtp_password_file o la variable "
                                            "de entorno ") +
                                    kSmtpPasswordVariable + ".");
  CURL* curl = transfer_.handle();
  transfer_.setTimeout(timeout);
  transfer_.setCaFile(caFile);
  // smtp:// must turn to TLS with STARTTLS before anything else is said; a server that cannot is
  // refused rather than sent the login in clear.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + from_ + ">").c_str());
  if (!user_.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    // libcurl keeps its own copy for the session; ours is wiped with the sender.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.view().data());  // a std::string: terminated
  }
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
}

SendOutcome SmtpSender::send(const std::string& bytes, const std::string& recipient) {
  SendOutcome outcome;
  // An address with blanks, brackets or line breaks would change the SMTP command it goes into.
  if (!isPlainAddress(recipient))
    raise(kind::EDeliveryError, "La dirección de correo \"" + recipient + "\" no es válida.");
  CurlList recipients(curl_slist_append(nullptr, ("<" + recipient + ">").c_str()));
  CURL* curl = transfer_.handle();
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
  transfer_.setUploadSource(bytes);
  const CURLcode code = transfer_.perform();
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  if (code == CURLE_OK) {
    outcome.delivered = true;
    lastCodedReply(transfer_.replies(), outcome.code, outcome.serverText);
    outcome.message = "Enviado a " + recipient + ": " + outcome.code + " " + outcome.serverText;
    return outcome;
  }
  if (lastCodedReply(transfer_.replies(), outcome.code, outcome.serverText, true)) {
    outcome.message =
        fe::format(kRecipientRefusedText, recipient.c_str(), outcome.code.c_str(), outcome.serverText.c_str());
    return outcome;
  }
  outcome.code.clear();
  outcome.serverText = transfer_.errorText(code);
  outcome.message = "El envio del email ha fallado para " + recipient +
                    ": no se pudo hablar con el servidor de correo (" + outcome.serverText + ").";
  return outcome;
}

}  // namespace fe::delivery
