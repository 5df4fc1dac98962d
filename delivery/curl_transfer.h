#pragma once
// One libcurl easy handle with the options every delivery shares: certificate and host checks
// on, time limits, an error buffer, and the server's own reply lines kept for messages. A handle
// that lives across transfers lets libcurl reuse its connection (one SMTP session for many
// messages). The set-up every libcurl client shares is common/curl_handle.h.
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fe::delivery {

// A libcurl string list (recipients, FTP or SFTP commands), freed with its owner.
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

class CurlTransfer {
 public:
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return curl_; }
  // Limits for connecting and for the whole of each transfer.
  void setTimeout(std::chrono::seconds limit);
  // A time by which every transfer must be over, whatever the limit above (nullopt: none): each
  // transfer gets what is left of it, and one begun after it fails at once as timed out.
  void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { deadline_ = deadline; }
  // Peer certificates checked against `caFile` instead of the system's store (empty: the system's).
  void setCaFile(const std::string& caFile);

  // What the next transfers send (a message, a file), read from the start; it must outlive them.
  void setUploadSource(const std::string& bytes);

  // Runs the transfer set up on the handle; the reply lines of this transfer are kept.
  CURLcode perform();
  // libcurl's text for the last failure (its error buffer, or the code's generic text).
  std::string errorText(CURLcode code) const;
  // The server's reply lines of the last transfer, as received (without line breaks).
  const std::vector<std::string>& replies() const { return replies_; }
  long responseCode() const;

 private:
  static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
  static size_t onRead(char* buffer, size_t size, size_t count, void* self);
  CURL* curl_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  std::vector<std::string> replies_;
  std::string partial_;
  const std::string* source_ = nullptr;
  size_t sent_ = 0;
  std::chrono::seconds limit_{30};
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

}  // namespace fe::delivery
