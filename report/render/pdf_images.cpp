#include "report/render/pdf_images.h"

#include "report/render/pdf_syntax.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include <mutex>

namespace fe::report::pdf {
namespace {

// The largest k (up to 8) for which the bitmap is made of k x k blocks of one colour: a QR code
// comes with several pixels per module. 1 when there is none.
int blockSize(const Bitmap32& bm) {
  const uint32_t* pixels = bm.pixels.data();
  const size_t rowBytes = static_cast<size_t>(bm.width) * sizeof(uint32_t);
  for (int k = 8; k >= 2; --k) {
    if (bm.width % k != 0 || bm.height % k != 0) continue;
    bool uniform = true;
    for (int y = 0; y < bm.height && uniform; ++y) {
      const uint32_t* row = pixels + static_cast<size_t>(y) * bm.width;
      if (y % k != 0) {  // a block's later rows repeat its first
        uniform = std::memcmp(row, row - static_cast<size_t>(y % k) * bm.width, rowBytes) == 0;
        continue;
      }
      for (int x = 0; x < bm.width && uniform; ++x) uniform = row[x] == row[x - x % k];
    }
    if (uniform) return k;
  }
  return 1;
}

// Samples of `bits` bits each (1 or 8), rows padded to whole bytes, as PDF images hold them.
std::string packRows(const std::vector<uint8_t>& values, int width, int height, int bits) {
  if (bits == 8) return std::string(values.begin(), values.end());
  std::string packed;
  packed.reserve(static_cast<size_t>((width + 7) / 8) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = values.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; x += 8) {
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b) byte = (byte << 1) | (x + b < width && row[x + b] ? 1u : 0u);
      packed += static_cast<char>(byte);
    }
  }
  return packed;
}

std::shared_ptr<const EncodedImage> encode(const Picture& picture) {
  const Bitmap32& full = picture.bitmap;
  // A picture drawn without smoothing looks the same from one pixel per block, and the PDF then
  // stores (and compresses) a ninth of the pixels of a QR code with three pixels per module.
  const int k = picture.smooth ? 1 : blockSize(full);
  const int width = full.width / k, height = full.height / k;
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> red, green, blue, alpha;
  for (auto* channel : {&red, &green, &blue, &alpha}) channel->reserve(count);
  bool grey = true, opaque = true, blackAndWhite = true;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = full.at(x * k, y * k);
      const uint32_t a = p >> 24;
      // The bitmap's colours are premultiplied by their alpha; the PDF's are not.
      auto straight = [a](uint32_t premultiplied) {
        return static_cast<uint8_t>(a == 0      ? 0
                                    : a == 0xFF ? premultiplied
                                                : std::min(255u, (premultiplied * 255 + a / 2) / a));
      };
      const uint8_t r = straight((p >> 16) & 0xFF), g = straight((p >> 8) & 0xFF), b = straight(p & 0xFF);
      red.push_back(r);
      green.push_back(g);
      blue.push_back(b);
      alpha.push_back(static_cast<uint8_t>(a));
      grey = grey && r == g && g == b;
      opaque = opaque && a == 0xFF;
      blackAndWhite = blackAndWhite && (r == 0 || r == 0xFF);
    }
  std::string samples;
  int bits = 8;
  if (grey) {
    // A QR code's black and white take one bit a pixel.
    bits = blackAndWhite ? 1 : 8;
    samples = packRows(red, width, height, bits);
  } else {
    samples.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
      samples += static_cast<char>(red[i]);
      samples += static_cast<char>(green[i]);
      samples += static_cast<char>(blue[i]);
    }
  }
  auto image = std::make_shared<EncodedImage>();
  const std::string size = "/Width " + std::to_string(width) + " /Height " + std::to_string(height);
  const std::string interpolate = picture.smooth ? " /Interpolate true" : " /Interpolate false";
  image->dictionary = "/Type /XObject /Subtype /Image " + size +
                      (grey ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") + " /BitsPerComponent " +
                      std::to_string(bits) + interpolate + " /Filter /FlateDecode";
  image->data = deflate(samples, Packing::PerDocument);
  if (!opaque) {
    image->maskDictionary = "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8" +
                            interpolate + " /Filter /FlateDecode";
    image->maskData = deflate(packRows(alpha, width, height, 8), Packing::PerDocument);
  }
  return image;
}

}  // namespace

std::shared_ptr<const EncodedImage> encodedImage(const std::shared_ptr<const Picture>& picture) {
  struct Kept {
    std::weak_ptr<const Picture> picture;  // tells a living picture from a new one at the same address
    std::shared_ptr<const EncodedImage> image;
  };
  constexpr size_t kMostKept = 64;
  static std::mutex mutex;
  static std::map<const Picture*, Kept> kept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = kept.find(picture.get());
    if (it != kept.end() && it->second.picture.lock() == picture) return it->second.image;
  }
  std::shared_ptr<const EncodedImage> image = encode(*picture);
  std::lock_guard<std::mutex> lock(mutex);
  if (kept.size() >= kMostKept) std::erase_if(kept, [](const auto& entry) { return entry.second.picture.expired(); });
  if (kept.size() >= kMostKept) kept.clear();
  kept[picture.get()] = {picture, image};
  return image;
}

}  // namespace fe::report::pdf
