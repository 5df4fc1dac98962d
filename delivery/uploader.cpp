#include "delivery/uploader.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "delivery/delivery_error.h"
#include "delivery/smtp_sender.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace fe::delivery {

namespace {

constexpr size_t kMaxUploadBytes = size_t(512) << 20;

CurlList commands(std::initializer_list<std::string> lines) {
  curl_slist* list = nullptr;
  for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
  return CurlList(list);
}

std::string temporaryName(const std::string& name) {
  static thread_local std::mt19937 generator{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
  return "." + name + "." + suffix + ".part";
}

// The URL libcurl is given: ftps:// in our settings means explicit TLS, which libcurl writes as
// ftp:// with TLS required (its own ftps:// is the old implicit form on port 990).
std::string transportUrl(const ServerUrl& server) {
  ServerUrl wire = server;
  if (wire.scheme == "ftps") wire.scheme = "ftp";
  return wire.origin() + wire.path;
}

// A quoted path for libcurl's SFTP commands.
std::string sftpPath(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

Uploader::Uploader(const UploadSettings& settings, const std::string& caFile, std::chrono::seconds timeout)
    : settings_(settings) {
  const ServerUrl server = parseServerUrl(settings.url, "upload_url");
  if (server.scheme == "ftp" && !settings.plainFtp)
    raise(kind::EDeliveryError,
          "ftp:// envía la contraseña sin cifrar; use sftp:// o ftps://, o pida FTP simple con "
          "upload_plain_ftp = si.");
  if (server.scheme != "sftp" && server.scheme != "ftps" && server.scheme != "ftp")
    raise(kind::EDeliveryError, "upload_url debe empezar con sftp://, ftps:// o ftp://.");
  if (server.scheme == "sftp" && settings.knownHosts.empty() && settings.hostKeySha256.empty())
    raise(kind::EDeliveryError,
          "Para sftp:// indique upload_known_hosts o upload_host_key_sha256: sin ellos no se "
          "puede comprobar la llave del servidor.");
  if (settings_.user.empty()) settings_.user = server.user;
  password_ = passwordFrom(settings.passwordFile, kUploadPasswordVariable);
  CURL* curl = transfer_.handle();
  transfer_.setTimeout(timeout);
  transfer_.setCaFile(caFile);
  if (server.scheme == "ftps") curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!settings_.user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
  if (!password_.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.view().data());
  if (server.scheme == "sftp") {
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
    if (!settings.knownHosts.empty()) {
      curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, settings.knownHosts.c_str());
      curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &Uploader::checkHostKey);
    }
    if (!settings.hostKeySha256.empty())
      curl_easy_setopt(curl, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, settings.hostKeySha256.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
}

// Only a key the known-hosts file holds for this host is good; a missing or different one is refused.
int Uploader::checkHostKey(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*) {
  return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

void Uploader::prepare(const std::string& url, bool upload, curl_slist* quote, curl_slist* postQuote) {
  CURL* curl = transfer_.handle();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_NOBODY, upload ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, postQuote);
}

std::string Uploader::failure(const std::string& what, CURLcode code) const {
  std::string words = transfer_.errorText(code);
  const auto& replies = transfer_.replies();
  if (!replies.empty() && code != CURLE_OK) words += " (el servidor dijo: " + replies.back() + ")";
  return what + ": " + words + ".";
}

UploadOutcome Uploader::upload(const std::string& localPath, const std::string& folderUrl) {
  UploadOutcome outcome;
  const ServerUrl server = parseServerUrl(folderUrl, "upload_url");
  const std::string name = std::filesystem::path(localPath).filename().string();
  const std::string bytes =
      readSmallRegularFile(localPath, kMaxUploadBytes, kind::EDeliveryError, "El archivo por subir");
  transfer_.setUploadSource(bytes);
  const std::string folder = transportUrl(server);
  const std::string tmp = temporaryName(name);
  outcome.remoteUrl = server.origin() + server.path + percentEncode(name);
  const std::string finalUrl = folder + percentEncode(name);
  const std::string tmpUrl = folder + percentEncode(tmp);
  const bool sftp = server.scheme == "sftp";

  if (!settings_.overwrite) {
    prepare(finalUrl, false, nullptr, nullptr);
    if (transfer_.perform() == CURLE_OK) {
      outcome.message =
          "Ya existe " + outcome.remoteUrl + " en el servidor; no se reemplaza (upload_overwrite = si lo permite).";
      return outcome;
    }
  }
  const std::string folderPath = percentDecode(server.path);
  std::string problem;
  prepare(tmpUrl, true, nullptr, nullptr);
  CURLcode code = transfer_.perform();
  if (code != CURLE_OK) {
    problem = failure("No se pudo subir " + name + " a " + outcome.remoteUrl, code);
  } else {
    // A server may take a closed data connection for the end of the file; only a temporary file
    // of the whole size is given its final name.
    prepare(tmpUrl, false, nullptr, nullptr);
    code = transfer_.perform();
    curl_off_t size = -1;
    curl_easy_getinfo(transfer_.handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (code != CURLE_OK || size != static_cast<curl_off_t>(bytes.size()))
      problem = "No se pudo subir " + name + " a " + outcome.remoteUrl + ": el servidor guardó " +
                std::to_string(static_cast<long long>(size)) + " de " + std::to_string(bytes.size()) + " bytes.";
  }
  if (problem.empty()) {
    // SFTP's rename refuses an existing target; when overwriting is allowed the old file goes
    // first ('*': libcurl goes on when there was none). FTP's RNTO replaces it by itself.
    const std::string renameTmp = "rename " + sftpPath(folderPath + tmp) + " " + sftpPath(folderPath + name);
    CurlList rename = !sftp                 ? commands({"RNFR " + tmp, "RNTO " + name})
                      : settings_.overwrite ? commands({"*rm " + sftpPath(folderPath + name), renameTmp})
                                            : commands({renameTmp});
    prepare(folder, false, rename.get(), nullptr);
    code = transfer_.perform();
    if (code == CURLE_OK) {
      outcome.delivered = true;
      outcome.message = "Subido a " + outcome.remoteUrl;
    } else {
      problem = failure("No se pudo dar su nombre a " + name + " en " + outcome.remoteUrl, code);
    }
  }
  if (!problem.empty()) {
    outcome.message = problem;
    // What arrived under the temporary name is of no use to anyone; removing it may fail too
    // (the server may be gone), and then it stays under a name no reader takes for a document.
    CurlList remove = sftp ? commands({"rm " + sftpPath(folderPath + tmp)}) : commands({"DELE " + tmp});
    prepare(folder, false, remove.get(), nullptr);
    transfer_.perform();
  }
  prepare(folder, false, nullptr, nullptr);
  return outcome;
}

}  // namespace fe::delivery
