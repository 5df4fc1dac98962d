#include "report/render/qr_code.h"

#include <qrencode.h>

namespace fe::report {
namespace {

QRecLevel levelFor(uint8_t level) {
  switch (level) {
    case 0:
      return QR_ECLEVEL_L;
    case 1:
      return QR_ECLEVEL_M;
    case 2:
      return QR_ECLEVEL_Q;
    default:
      return QR_ECLEVEL_H;
  }
}

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Keeps a bitmap far below anything that could overflow the pixel count (a version-40 symbol with
// generous margins at 64 pixels per module is still well under this).
constexpr int64_t kMaxSide = 16384;

}  // namespace

QrMatrix encodeQr(const std::string& text, uint8_t level) {
  QrMatrix matrix;
  if (text.empty()) return matrix;
  QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                   0, levelFor(level));
  if (!code) return matrix;
  matrix.size = code->width;
  matrix.dark.resize(static_cast<size_t>(code->width) * code->width);
  for (size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
  return matrix;
}

std::unique_ptr<Bitmap32> TQRCode::ImagenQR(const std::string& texto, int32_t margen, int32_t tamanoModulo,
                                            uint8_t nivel) {
  auto bitmap = std::make_unique<Bitmap32>();
  if (margen < 0 || tamanoModulo <= 0) return bitmap;
  const QrMatrix matrix = encodeQr(texto, nivel);
  if (matrix.size == 0) return bitmap;
  const int64_t side = (static_cast<int64_t>(matrix.size) + 2 * static_cast<int64_t>(margen)) * tamanoModulo;
  if (side > kMaxSide) return bitmap;

  bitmap->width = bitmap->height = static_cast<int>(side);
  bitmap->pixels.assign(static_cast<size_t>(side * side), kWhite);
  for (int my = 0; my < matrix.size; ++my) {
    for (int mx = 0; mx < matrix.size; ++mx) {
      if (!matrix.isDark(mx, my)) continue;
      const int px = (mx + margen) * tamanoModulo;
      const int py = (my + margen) * tamanoModulo;
      for (int y = py; y < py + tamanoModulo; ++y)
        for (int x = px; x < px + tamanoModulo; ++x) bitmap->pixels[static_cast<size_t>(y) * side + x] = kBlack;
    }
  }
  return bitmap;
}

}  // namespace fe::report
