#pragma once
// Pictures for report images: PNG files and PNG data embedded in templates as base64.
#include "report/render/report_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

// Decodes base64 (blanks and line breaks ignored); nothing when the text is not base64.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

// A PNG file or PNG bytes as a picture; nothing when they cannot be read as PNG.
std::optional<Picture> loadPngFile(const std::string& path);
std::optional<Picture> loadPngData(const std::string& bytes);

}  // namespace fe::report
