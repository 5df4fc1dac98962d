#pragma once
// Files documents on a server: SFTP (the host key checked against a known-hosts file or a
// SHA-256 fingerprint; an unknown key is refused), FTPS (FTP with explicit TLS, written ftps://)
// or plain FTP (passive, automatic login; its password crosses the network in clear, so it must
// be asked for by name with upload_plain_ftp). Each file travels under a temporary name and is
// renamed when whole, so that a reader on the server never sees half a file; an existing file is
// left alone unless the settings allow overwriting. Missing folders are created.
#include "delivery/curl_transfer.h"
#include "delivery/delivery_settings.h"
#include "delivery/server_url.h"
#include "common/secret_text.h"

#include <string>

namespace fe::delivery {

struct UploadOutcome {
  bool delivered = false;
  std::string remoteUrl;  // where the file is (or was to be), without credentials
  std::string message;    // what the user reads, with the server's words on failure
};

class Uploader {
 public:
  // Checks the settings (`settings.url` is the folder pattern, used to check the scheme) and reads
  // the password; throws EDeliveryError or ESealError.
  Uploader(const UploadSettings& settings, const std::string& caFile, std::chrono::seconds timeout);

  // Uploads the local file into `folderUrl` (a filled pattern, see remote_folder.h) under its own name.
  UploadOutcome upload(const std::string& localPath, const std::string& folderUrl);

  // Every transfer over by `deadline` (see CurlTransfer::setDeadline).
  void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { transfer_.setDeadline(deadline); }

 private:
  static int checkHostKey(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*);
  void prepare(const std::string& url, bool upload, curl_slist* quote, curl_slist* postQuote);
  std::string failure(const std::string& what, CURLcode code) const;
  CurlTransfer transfer_;
  UploadSettings settings_;
  fe::SecretText password_;
};

}  // namespace fe::delivery
