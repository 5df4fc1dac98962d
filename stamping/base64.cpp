#include "stamping/base64.h"

#include "common/error.h"

namespace fe::stamping {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void fail(const char* problem, size_t offset) {
  raise(kind::EConvertError, format("invalid base64 text: %s at offset %zu", problem, offset));
}

}  // namespace

std::string encodeBase64(const Bytes& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const unsigned v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

Bytes decodeBase64(std::string_view text) {
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  unsigned group = 0;     // sextets gathered in the current quantum
  int count = 0;          // how many of them
  int padding = 0;        // '=' seen so far (only in the last quantum)
  size_t lastOffset = 0;  // offset of the last significant character
  for (size_t offset = 0; offset < text.size(); ++offset) {
    const char c = text[offset];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    lastOffset = offset;
    if (c == '=') {
      if (count < 2) fail("'=' too early in a group of four", offset);
      ++padding;
      ++count;
      group <<= 6;
    } else {
      const int v = sextet(c);
      if (v < 0) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
          fail(format("byte 0x%02X is not a base64 character", static_cast<unsigned char>(c)).c_str(), offset);
        }
        fail(format("'%c' is not a base64 character", c).c_str(), offset);
      }
      if (padding > 0) fail("data after '=' padding", offset);
      group = (group << 6) | static_cast<unsigned>(v);
      ++count;
    }
    if (count == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
      if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
      if (padding == 1 && (group & 0xFF) != 0) fail("padding bits are not zero", offset);
      if (padding == 2 && (group & 0xFFFF) != 0) fail("padding bits are not zero", offset);
      if (padding > 0) {
        // Only white space may follow the padded group.
        for (size_t j = offset + 1; j < text.size(); ++j) {
          const char d = text[j];
          if (d != ' ' && d != '\t' && d != '\r' && d != '\n') fail("data after '=' padding", j);
        }
        return out;
      }
      group = 0;
      count = 0;
    }
  }
  if (count != 0) fail("length is not a multiple of four", lastOffset);
  return out;
}

}  // namespace fe::stamping
