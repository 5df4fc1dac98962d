#pragma once
// Pictures for report images: PNG files and PNG data embedded in templates as base64.
#include "report/render/report_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

// Decodes a picture embedded in a template (blanks and line breaks ignored); nothing when the text
// is not base64. Laxer than fe::decodeBase64 on purpose: templates written by other designers may
// leave out the padding. Pictures are written with fe::encodeBase64.
std::optional<std::string> decodePictureBase64(std::string_view text);

// The most pixels a picture may have, from FORMATENGINE_MAX_IMAGE_PIXELS (default 40 million: a
// full letter page at 600 dpi has 34 million). Decoding costs 12 bytes a pixel at its peak, so
// the limit bounds what a template's image can cost.
unsigned long long maxImagePixels();

// The box a picture prints in, in millimetres; a picture with more pixels than that box needs at
// 300 dpi is kept at 300 dpi. A zero size keeps every pixel.
struct PrintBox {
  double widthMm = 0;
  double heightMm = 0;
  bool keepAspect = true;  // fitted into the box whole, or stretched to fill it
};

// A template's picture file is at most 64 MiB: a logo is kilobytes, and the file is read whole.
inline constexpr unsigned long long kMaxPictureFileBytes = 64ull << 20;

// A PNG file or PNG bytes as a picture; nothing when they cannot be read, and then `why` (when
// given) says why: not a regular file (a FIFO would block for ever), a file over
// kMaxPictureFileBytes, more pixels than maxImagePixels() (the file's header is checked before
// the rest is read), or not a PNG.
std::optional<Picture> loadPngFile(const std::string& path, PrintBox box = {}, std::string* why = nullptr);
std::optional<Picture> loadPngData(const std::string& bytes, PrintBox box = {}, std::string* why = nullptr);

}  // namespace fe::report
