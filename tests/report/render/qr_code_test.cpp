#include "report/render/qr_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace fe::report {
namespace {

const std::string kVerification =
    "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=5803EB8D-81CD-4557-8719-26632D2FA434"
    "&re=XAXX010101000&rr=XEXX010101000&tt=0000001234.500000&fe=A1b2C3==";

TEST(TQRCode, BitmapIsTheModuleMatrixScaledWithItsQuietZone) {
  const QrMatrix matrix = encodeQr(kVerification, 0);
  ASSERT_GT(matrix.size, 20);
  // Version 1 is 21 modules; every version adds 4.
  EXPECT_EQ((matrix.size - 17) % 4, 0);

  auto bitmap = TQRCode::ImagenQR(kVerification, 4, 3, 0);
  ASSERT_EQ(bitmap->width, (matrix.size + 8) * 3);
  ASSERT_EQ(bitmap->height, bitmap->width);
  for (int my = -4; my < matrix.size + 4; ++my) {
    for (int mx = -4; mx < matrix.size + 4; ++mx) {
      const bool inside = mx >= 0 && my >= 0 && mx < matrix.size && my < matrix.size;
      const uint32_t expected = inside && matrix.isDark(mx, my) ? 0xFF000000u : 0xFFFFFFFFu;
      // Every pixel of the module's 3x3 square has the module's colour.
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
          ASSERT_EQ(bitmap->at((mx + 4) * 3 + dx, (my + 4) * 3 + dy), expected) << "module " << mx << "," << my;
    }
  }
  // Finder patterns in three corners with their light separators: the symbol is not inverted.
  EXPECT_TRUE(matrix.isDark(0, 0));
  EXPECT_TRUE(matrix.isDark(matrix.size - 1, 0));
  EXPECT_TRUE(matrix.isDark(0, matrix.size - 1));
  EXPECT_FALSE(matrix.isDark(7, 0));
  EXPECT_FALSE(matrix.isDark(matrix.size - 8, 0));
}

TEST(TQRCode, HigherLevelsNeedLargerSymbols) {
  EXPECT_LT(encodeQr(kVerification, 0).size, encodeQr(kVerification, 3).size);
}

// Each call gives the caller a bitmap of its own: the same text draws the same pixels, and what
// the caller does to one (drawing on it, freeing it) changes neither the other nor a later call's.
TEST(TQRCode, EveryCallReturnsItsOwnBitmap) {
  auto a = TQRCode::ImagenQR("abc", 4, 3, 0);
  auto b = TQRCode::ImagenQR("abc", 4, 3, 0);
  ASSERT_FALSE(a->empty());
  ASSERT_EQ(a->pixels, b->pixels);
  const std::vector<uint32_t> drawn = b->pixels;
  std::fill(a->pixels.begin(), a->pixels.end(), 0u);
  EXPECT_EQ(b->pixels, drawn);
  a.reset();
  EXPECT_EQ(b->pixels, drawn);
  EXPECT_EQ(TQRCode::ImagenQR("abc", 4, 3, 0)->pixels, drawn);
}

TEST(TQRCode, TextsThatCannotBeEncodedGiveAnEmptyBitmap) {
  EXPECT_TRUE(TQRCode::ImagenQR(std::string(3000, 'x'), 4, 3, 0)->empty());  // beyond version 40's capacity
  EXPECT_TRUE(TQRCode::ImagenQR("", 4, 3, 0)->empty());
  EXPECT_TRUE(TQRCode::ImagenQR("abc", -1, 3, 0)->empty());
  EXPECT_TRUE(TQRCode::ImagenQR("abc", 4, 0, 0)->empty());
}

}  // namespace
}  // namespace fe::report
