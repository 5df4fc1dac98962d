#include "delivery/delivery_settings.h"

#include "common/error.h"
#include "delivery/delivery_error.h"

#include <algorithm>
#include <set>

namespace fe::delivery {

namespace {

constexpr const char* kSection = "delivery";

const std::set<std::string, std::less<>> kKnownKeys = {"smtp_url",
                                                       "smtp_user",
                                                       "smtp_password_file",
                                                       "mail_from",
                                                       "mail_copy_to_issuer",
                                                       "mail_template",
                                                       "upload_url",
                                                       "upload_user",
                                                       "upload_password_file",
                                                       "upload_known_hosts",
                                                       "upload_host_key_sha256",
                                                       "upload_overwrite",
                                                       "upload_plain_ftp",
                                                       "ca_file",
                                                       "timeout_seconds"};

class SectionReader {
 public:
  explicit SectionReader(const SettingsFile& file) : file_(file) {}

  std::string text(const char* key) const { return file_.value(kSection, key).value_or(""); }
  std::string path(const char* key) const { return file_.pathValue(kSection, key).value_or(""); }

  bool flag(const char* key) const {
    const std::string value = text(key);
    if (value.empty() || value == "no" || value == "0" || value == "false") return false;
    if (value == "si" || value == "sí" || value == "yes" || value == "1" || value == "true") return true;
    fail(key, "debe ser si o no");
  }

  long number(const char* key, long fallback, long low, long high) const {
    const std::string value = text(key);
    if (value.empty()) return fallback;
    size_t used = 0;
    long number = 0;
    try {
      number = std::stol(value, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != value.size() || number < low || number > high)
      fail(key, "debe ser un número entre " + std::to_string(low) + " y " + std::to_string(high));
    return number;
  }

  [[noreturn]] void fail(const char* key, const std::string& why) const {
    raise(kind::EDeliveryError, "El valor de " + std::string(key) + " en " + file_.path() + ", línea " +
                                    std::to_string(file_.lineOf(kSection, key)) + ", " + why + ".");
  }

 private:
  const SettingsFile& file_;
};

}  // namespace

DeliverySettings readDeliverySettings(const SettingsFile& file) {
  for (const std::string& key : file.keys(kSection))
    if (!kKnownKeys.count(key))
      raise(kind::EDeliveryError, "La clave " + key + " de la sección [delivery] de " + file.path() + ", línea " +
                                      std::to_string(file.lineOf(kSection, key)) + ", no se conoce.");
  const SectionReader read(file);
  DeliverySettings settings;
  settings.caFile = read.path("ca_file");
  settings.timeout = std::chrono::seconds(read.number("timeout_seconds", 30, 1, 3600));
  if (!read.text("smtp_url").empty()) {
    MailSettings mail;
    mail.url = read.text("smtp_url");
    mail.user = read.text("smtp_user");
    mail.passwordFile = read.path("smtp_password_file");
    mail.from = read.text("mail_from");
    mail.copyToIssuer = read.flag("mail_copy_to_issuer");
    mail.templateFile = read.path("mail_template");
    if (mail.from.empty()) read.fail("mail_from", "falta: indique la dirección del remitente");
    settings.mail = mail;
  }
  const bool uploadKeys =
      std::any_of(kKnownKeys.begin(), kKnownKeys.end(), [&](const std::string& key) {
        return key.rfind("upload_", 0) == 0 && !read.text(key.c_str()).empty();
      });
  if (uploadKeys) {
    UploadSettings upload;
    upload.url = read.text("upload_url");
    upload.user = read.text("upload_user");
    upload.passwordFile = read.path("upload_password_file");
    upload.knownHosts = read.path("upload_known_hosts");
    upload.hostKeySha256 = read.text("upload_host_key_sha256");
    upload.overwrite = read.flag("upload_overwrite");
    upload.plainFtp = read.flag("upload_plain_ftp");
    settings.upload = upload;
  }
  return settings;
}

}  // namespace fe::delivery
