#include "report/render/picture_io.h"

#include "common/error.h"
#include "common/file_reading.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fe::report {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  const char* at = std::strchr(kAlphabet, c);
  return c != '\0' && at ? static_cast<int>(at - kAlphabet) : -1;
}

constexpr double kPrintDpi = 300;
// Signature and IHDR chunk: what announcedPixels reads.
constexpr size_t kPngHeaderBytes = 24;
constexpr unsigned long long kDefaultMaxImagePixels = 40'000'000;

// Pixels along `mm` at print resolution, rounded up.
int printPixels(double mm) { return static_cast<int>(std::ceil(mm / 25.4 * kPrintDpi)); }

// The picture drawn onto an ARGB32 surface of our own, so every PNG kind ends up in one pixel
// layout, and scaled down at once when it has more pixels than its box needs: a large decoded
// bitmap is never copied whole.
std::optional<Picture> fromSurface(cairo_surface_t* surface, PrintBox box) {
  std::optional<Picture> picture;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    const int sourceW = cairo_image_surface_get_width(surface);
    const int sourceH = cairo_image_surface_get_height(surface);
    // One scale for both sides keeps the proportions. A fitted picture prints at the smaller of
    // the two ratios; a stretched one needs the larger to keep print resolution along both sides.
    double scale = 1;
    if (box.widthMm > 0 && box.heightMm > 0 && sourceW > 0 && sourceH > 0) {
      const double alongWidth = static_cast<double>(printPixels(box.widthMm)) / sourceW;
      const double alongHeight = static_cast<double>(printPixels(box.heightMm)) / sourceH;
      scale = std::min(1.0, box.keepAspect ? std::min(alongWidth, alongHeight) : std::max(alongWidth, alongHeight));
    }
    const int w = std::max(1, static_cast<int>(std::lround(sourceW * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(sourceH * scale)));
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    if (scale < 1) cairo_scale(cr, static_cast<double>(w) / sourceW, static_cast<double>(h) / sourceH);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    picture.emplace();
    picture->bitmap.width = w;
    picture->bitmap.height = h;
    picture->bitmap.pixels.resize(static_cast<size_t>(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y)
      std::memcpy(&picture->bitmap.pixels[static_cast<size_t>(y) * w], data + y * stride, w * 4u);
    cairo_surface_destroy(argb);
    if (sourceW <= 0 || sourceH <= 0) picture.reset();
  }
  cairo_surface_destroy(surface);
  return picture;
}

// The pixel count a PNG's header announces (0 when there is no PNG header), read before
// anything is decoded.
unsigned long long announcedPixels(const std::string& bytes) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return 0;
  auto word = [&](size_t at) {
    unsigned long long v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return word(16) * word(20);
}

void explain(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// Whether the pixels the header announces are within maxImagePixels(); `why` says otherwise.
bool withinPixelLimit(const std::string& bytes, std::string* why) {
  const unsigned long long pixels = announcedPixels(bytes);
  if (pixels <= maxImagePixels()) return true;
  explain(why, fe::format("tiene %llu píxeles, más que el límite de %llu (FORMATENGINE_MAX_IMAGE_PIXELS)", pixels,
                          maxImagePixels()));
  return false;
}

struct ByteReader {
  const std::string& bytes;
  size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::string> decodePictureBase64(std::string_view text) {
  std::string out;
  int buffer = 0, bits = 0;
  size_t padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int v = sextet(c);
    if (v < 0 || padding > 0) return std::nullopt;
    buffer = (buffer << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if (padding > 2) return std::nullopt;
  return out;
}

unsigned long long maxImagePixels() {
  const char* configured = std::getenv("FORMATENGINE_MAX_IMAGE_PIXELS");
  if (!configured || !*configured) return kDefaultMaxImagePixels;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(configured, &end, 10);
  return *end == '\0' && value > 0 ? value : kDefaultMaxImagePixels;
}

std::optional<Picture> loadPngFile(const std::string& path, PrintBox box, std::string* why) {
  RegularFileReader file(path, kMaxPictureFileBytes);
  switch (file.fault()) {
    case RegularFileReader::Fault::none:
      break;
    case RegularFileReader::Fault::missing:
      explain(why, "no existe");
      return std::nullopt;
    case RegularFileReader::Fault::unopenable:
      explain(why, "no se pudo abrir");
      return std::nullopt;
    case RegularFileReader::Fault::notRegular:
      explain(why, "no es un archivo regular");
      return std::nullopt;
    case RegularFileReader::Fault::tooLarge:
      explain(why, fe::format("mide %zu bytes, más que el límite de %llu", file.size(), kMaxPictureFileBytes));
      return std::nullopt;
  }
  // The header first: a picture with too many pixels, or no PNG at all, is refused before the rest
  // of the file is read.
  std::string bytes;
  file.readUpTo(bytes, kPngHeaderBytes);
  if (announcedPixels(bytes) == 0) {
    explain(why, "no es un PNG válido");
    return std::nullopt;
  }
  if (!withinPixelLimit(bytes, why)) return std::nullopt;
  file.readUpTo(bytes, file.size());
  return loadPngData(bytes, box, why);
}

std::optional<Picture> loadPngData(const std::string& bytes, PrintBox box, std::string* why) {
  if (!withinPixelLimit(bytes, why)) return std::nullopt;
  ByteReader reader{bytes};
  std::optional<Picture> picture = fromSurface(cairo_image_surface_create_from_png_stream(&readBytes, &reader), box);
  if (!picture) explain(why, "no es un PNG válido");
  return picture;
}

}  // namespace fe::report
