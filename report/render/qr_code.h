#pragma once
// The verification QR code as a bitmap that a report image can show. This is our own small layer
// over libqrencode in place of the closed library the product used on Windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fe::report {

// A 32-bit bitmap: width * height pixels, row by row from the top, each 0xAARRGGBB with
// premultiplied alpha (cairo's ARGB32 layout, so the renderer can draw it without conversion).
// An empty bitmap (0 x 0) prints blank.
struct Bitmap32 {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Dark/light modules of one QR symbol, without quiet zone. `size` is 0 when the text could not be
// encoded (for example when it exceeds the largest symbol's capacity).
struct QrMatrix {
  int size = 0;
  std::vector<bool> dark;  // size * size, row by row

  bool isDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
};

// Encodes the text's bytes as one 8-bit segment. Level 0 is the lowest error correction (L),
// 1 M, 2 Q, 3 and above H.
QrMatrix encodeQr(const std::string& text, uint8_t level);

class TQRCode {
 public:
  // A new bitmap of the text's QR code: `margen` modules of white quiet zone around the symbol,
  // `tamanoModulo` pixels per module, black on white. The caller owns the result. A text that
  // cannot be encoded, or a negative margin or non-positive module size, gives an empty bitmap.
  static std::unique_ptr<Bitmap32> ImagenQR(const std::string& texto, int32_t margen, int32_t tamanoModulo,
                                            uint8_t nivel);
};

}  // namespace fe::report
