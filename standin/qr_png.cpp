#include "standin/qr_png.h"

#include "common/error.h"

#include <qrencode.h>
#include <zlib.h>

#include <cstdint>
#include <memory>

namespace fe::standin {
namespace {

constexpr int kModulePixels = 4;
constexpr int kQuietModules = 4;  // the border the QR standard asks for around the symbol

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// One PNG chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  appendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string qrPng(const std::string& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) raise(kind::Exception, "El texto de " + std::to_string(text.size()) + " bytes no cabe en un código QR.");
  const int modules = code->width + 2 * kQuietModules;
  const int side = modules * kModulePixels;

  // Rows of 8-bit grey pixels, each after its filter byte (0: none).
  std::string pixels;
  pixels.reserve(static_cast<size_t>(side) * (side + 1));
  for (int y = 0; y < side; ++y) {
    pixels += '\0';
    const int row = y / kModulePixels - kQuietModules;
    for (int x = 0; x < side; ++x) {
      const int column = x / kModulePixels - kQuietModules;
      const bool inside = row >= 0 && row < code->width && column >= 0 && column < code->width;
      const bool dark = inside && (code->data[row * code->width + column] & 1) != 0;
      pixels += static_cast<char>(dark ? 0x00 : 0xff);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(pixels.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(pixels.data()),
                static_cast<uLong>(pixels.size()), Z_BEST_COMPRESSION) != Z_OK)
    raise(kind::Exception, "No se pudo comprimir la imagen QR.");
  packed.resize(packedSize);

  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(side));
  appendBigEndian(header, static_cast<std::uint32_t>(side));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, filter method 0, not interlaced
  std::string png = "\x89PNG\r\n\x1a\n";
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

}  // namespace fe::standin
