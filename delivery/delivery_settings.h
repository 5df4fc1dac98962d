#pragma once
// The `[delivery]` section of the settings file: where mail goes out and where copies are filed.
//
//   [delivery]
//   smtp_url = smtp://smtp.example.com:587      # smtps:// for implicit TLS (465); smtp:// uses STARTTLS
//   smtp_user = facturas@example.com
//   smtp_password_file = smtp.password           # else FORMATENGINE_SMTP_PASSWORD
//   mail_from = facturas@example.com
//   mail_copy_to_issuer = si
//   mail_template = correo.txt
//   upload_url = sftp://archivo.example.com/facturas/{rfc}/{yyyy}/{mm}
//   upload_user = facturas
//   upload_password_file = upload.password       # else FORMATENGINE_UPLOAD_PASSWORD
//   upload_known_hosts = known_hosts             # or upload_host_key_sha256 = <base64>
//   ca_file = ca.pem
//   timeout_seconds = 30
#include "common/settings_file.h"

#include <chrono>
#include <optional>
#include <string>

namespace fe::delivery {

inline constexpr const char* kSmtpPasswordVariable = "FORMATENGINE_SMTP_PASSWORD";
inline constexpr const char* kUploadPasswordVariable = "FORMATENGINE_UPLOAD_PASSWORD";

struct MailSettings {
  std::string url;  // smtp://host:587 (STARTTLS required) or smtps://host:465
  std::string user;
  std::string passwordFile;  // empty: the password comes from kSmtpPasswordVariable, if set
  std::string from;
  bool copyToIssuer = false;
  std::string templateFile;  // empty: the bundled Spanish template
};

struct UploadSettings {
  std::string url;  // sftp://, ftps:// (explicit TLS) or ftp:// (only with plainFtp)
  std::string user;
  std::string passwordFile;  // empty: kUploadPasswordVariable, if set
  std::string knownHosts;
  std::string hostKeySha256;
  bool overwrite = false;
  bool plainFtp = false;
};

struct DeliverySettings {
  std::optional<MailSettings> mail;      // present when smtp_url is set
  // Present when upload_url or any other upload_* key is set: the server's login may serve a
  // folder URL given on the command line (--upload) with no upload_url configured.
  std::optional<UploadSettings> upload;
  std::string caFile;
  std::chrono::seconds timeout{30};

  bool uploadConfigured() const { return upload && !upload->url.empty(); }  // upload_url is set
};

// Reads the `[delivery]` section; unknown keys and values that are not what they should be are
// refused naming the file and the line. A file without the section gives empty settings.
DeliverySettings readDeliverySettings(const SettingsFile& file);

}  // namespace fe::delivery
