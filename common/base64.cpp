#include "common/base64.h"

#include "common/error.h"

namespace fe {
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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<std::string> refuse(std::string* problem, const std::string& what, size_t offset) {
  if (problem) *problem = format("%s en la posición %zu", what.c_str(), offset);
  return std::nullopt;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  auto byte = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::optional<std::string> decodeBase64(std::string_view text, std::string* problem) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned group = 0;     // sextets gathered in the current quantum
  int count = 0;          // how many of them
  int padding = 0;        // '=' seen so far (only in the last quantum)
  size_t lastOffset = 0;  // offset of the last significant character
  for (size_t offset = 0; offset < text.size(); ++offset) {
    const char c = text[offset];
    if (isBlank(c)) continue;
    lastOffset = offset;
    if (c == '=') {
      if (count < 2) return refuse(problem, "'=' demasiado pronto en un grupo de cuatro", offset);
      ++padding;
      ++count;
      group <<= 6;
    } else {
      const int v = sextet(c);
      if (v < 0) {
        const auto byte = static_cast<unsigned char>(c);
        return refuse(problem,
                      byte < 0x20 || byte >= 0x7f ? format("el byte 0x%02X no es un carácter de base64", byte)
                                                  : format("'%c' no es un carácter de base64", c),
                      offset);
      }
      if (padding > 0) return refuse(problem, "datos después del relleno '='", offset);
      group = (group << 6) | static_cast<unsigned>(v);
      ++count;
    }
    if (count < 4) continue;
    out.push_back(static_cast<char>(group >> 16));
    if (padding < 2) out.push_back(static_cast<char>(group >> 8));
    if (padding < 1) out.push_back(static_cast<char>(group));
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
      return refuse(problem, "los bits de relleno no son cero", offset);
    if (padding > 0) {
      // Only white space may follow the padded group.
      for (size_t j = offset + 1; j < text.size(); ++j)
        if (!isBlank(text[j])) return refuse(problem, "datos después del relleno '='", j);
      return out;
    }
    group = 0;
    count = 0;
  }
  if (count != 0) return refuse(problem, "la longitud no es múltiplo de cuatro", lastOffset);
  return out;
}

}  // namespace fe
