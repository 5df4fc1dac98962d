#include "delivery/curl_transfer.h"

#include "common/curl_handle.h"
#include "common/error.h"
#include "delivery/delivery_error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fe::delivery {

namespace {
constexpr std::chrono::seconds kDefaultTimeout(30);
}  // namespace

CurlTransfer::CurlTransfer() {
  curl_ = newCurlHandle();
  if (!curl_) raise(kind::EDeliveryError, "No se pudo preparar la conexión (libcurl).");
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
  // Only the protocols delivery speaks; a redirect or a URL of another scheme goes nowhere.
  applyCurlPolicy(curl_, {"smtp,smtps,ftp,ftps,sftp", "", kDefaultTimeout.count(), kDefaultTimeout.count()});
  // The server's reply lines reach us through the debug callback; outgoing lines (which carry
  // the login) are never looked at.
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlTransfer::onDebug);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
  // Delivery sends; what a server volunteers (FTP's size and date headers of a check) is dropped.
  curl_easy_setopt(
      curl_, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
}

CurlTransfer::~CurlTransfer() { curl_easy_cleanup(curl_); }

void CurlTransfer::setTimeout(std::chrono::seconds limit) {
  limit_ = limit;
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limit.count()));
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT, static_cast<long>(limit.count()));
}

void CurlTransfer::setCaFile(const std::string& caFile) {
  if (!caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.c_str());
}

void CurlTransfer::setUploadSource(const std::string& bytes) {
  source_ = &bytes;
  curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
  curl_easy_setopt(curl_, CURLOPT_READDATA, this);
  curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
}

size_t CurlTransfer::onRead(char* buffer, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (!transfer->source_) return 0;
  const size_t n = std::min(size * count, transfer->source_->size() - transfer->sent_);
  std::memcpy(buffer, transfer->source_->data() + transfer->sent_, n);
  transfer->sent_ += n;
  return n;
}

CURLcode CurlTransfer::perform() {
  sent_ = 0;
  replies_.clear();
  partial_.clear();
  error_[0] = '\0';
  if (deadline_) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    if (left <= milliseconds(0)) {
      std::snprintf(error_, sizeof error_, "se agotó el tiempo de entrega (timeout_seconds)");
      return CURLE_OPERATION_TIMEDOUT;
    }
    const long cap = static_cast<long>(std::min<milliseconds>(left, limit_).count());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, cap);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, cap);
  }
  return curl_easy_perform(curl_);
}

std::string CurlTransfer::errorText(CURLcode code) const {
  return error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code));
}

long CurlTransfer::responseCode() const {
  long code = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

int CurlTransfer::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* transfer = static_cast<CurlTransfer*>(self);
  transfer->partial_.append(data, size);
  for (size_t end; (end = transfer->partial_.find('\n')) != std::string::npos;) {
    std::string line = transfer->partial_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the last replies speak of a failure; a long session must not grow without end.
    if (transfer->replies_.size() >= 64) transfer->replies_.erase(transfer->replies_.begin());
    transfer->replies_.push_back(std::move(line));
    transfer->partial_.erase(0, end + 1);
  }
  return 0;
}

}  // namespace fe::delivery
