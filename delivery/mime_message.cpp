#include "delivery/mime_message.h"

#include "common/base64.h"
#include "common/error.h"
#include "delivery/delivery_error.h"
#include "delivery/server_url.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <random>

namespace fe::delivery {

namespace {

constexpr const char* kCrlf = "\r\n";
constexpr size_t kBase64LineLength = 76;
// Raw bytes per encoded word: 45 bytes make 60 base64 characters, so that "=?UTF-8?B?...?=" stays
// within the 75 that RFC 2047 allows.
constexpr size_t kEncodedWordBytes = 45;

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80 || c < 0x20) return false;
  return true;
}

// Base64 in lines of 76 characters, as MIME bodies want.
std::string base64Lines(std::string_view bytes) {
  const std::string encoded = fe::encodeBase64(bytes);
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
  for (size_t at = 0; at < encoded.size(); at += kBase64LineLength)
    out.append(encoded, at, kBase64LineLength).append(kCrlf);
  return out;
}

// A file name parameter: quoted as is when it is plain ASCII, else in the UTF-8 form of RFC 2231
// (percent-encoded), which mail programs read; a second, ASCII-only parameter beside it would be
// taken first by some of them and show a mangled name.
std::string fileNameParameter(const char* name, std::string_view fileName) {
  const bool plain = isAscii(fileName) && fileName.find_first_of("\"\\") == std::string_view::npos;
  return std::string(";") + kCrlf + " " + name +
         (plain ? "=\"" + std::string(fileName) + "\"" : "*=UTF-8''" + percentEncode(std::string(fileName)));
}

std::string rfc5322Date(Instant date) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string randomHex(size_t bytes) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned value = static_cast<unsigned>(generator() & 0xFF);
    out += hex[value >> 4];
    out += hex[value & 15];
  }
  return out;
}

void requirePlainAddress(const std::string& address) {
  if (!isPlainAddress(address)) raise(kind::EDeliveryError, "La dirección de correo \"" + address + "\" no es válida.");
}

}  // namespace

bool isPlainAddress(std::string_view address) {
  const size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= address.size() || address.find('@', at + 1) != address.npos)
    return false;
  if (address.size() > 254) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' || c == ',' || c == ';' ||
        c == '\\')
      return false;
  return true;
}

std::string encodeHeaderText(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(at + kEncodedWordBytes, text.size());
    // Never split a UTF-8 sequence between two words: step back over continuation bytes.
    while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (!out.empty()) out.append(kCrlf).append(" ");
    out += "=?UTF-8?B?" + fe::encodeBase64(text.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

std::string newMessageId(std::string_view from) {
  const size_t at = from.find('@');
  const std::string domain = at == std::string_view::npos ? "localhost" : std::string(from.substr(at + 1));
  return "<" + randomHex(16) + "@" + domain + ">";
}

std::string buildMimeMessage(const MailMessage& message, Instant date, const std::string& messageId) {
  requirePlainAddress(message.from);
  std::string to;
  for (const std::string& address : message.to) {
    requirePlainAddress(address);
    to += (to.empty() ? "" : std::string(",") + kCrlf + " ") + address;
  }
  const std::string boundary = "=_formatengine_" + randomHex(12);
  std::string out;
  out += "From: " + message.from + kCrlf;
  if (!to.empty()) out += "To: " + to + kCrlf;
  out += "Subject: " + encodeHeaderText(message.subject) + kCrlf;
  out += "Date: " + rfc5322Date(date) + kCrlf;
  out += "Message-ID: " + messageId + kCrlf;
  out += std::string("MIME-Version: 1.0") + kCrlf;
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrlf;
  out += kCrlf;
  out += "--" + boundary + kCrlf;
  out += std::string("Content-Type: text/plain; charset=UTF-8") + kCrlf;
  out += std::string("Content-Transfer-Encoding: base64") + kCrlf + kCrlf;
  out += base64Lines(message.body);
  for (const Attachment& attachment : message.attachments) {
    out += "--" + boundary + kCrlf;
    out += "Content-Type: " + attachment.contentType + fileNameParameter("name", attachment.fileName) + kCrlf;
    out += std::string("Content-Transfer-Encoding: base64") + kCrlf;
    out += "Content-Disposition: attachment" + fileNameParameter("filename", attachment.fileName) + kCrlf + kCrlf;
    out += base64Lines(attachment.bytes);
  }
  out += "--" + boundary + "--" + kCrlf;
  return out;
}

}  // namespace fe::delivery
