#pragma once
// Pictures as PDF image objects: colour (or grey) samples and, when some pixel is not opaque, a
// soft mask, both deflated. A picture that lives on from one document to the next (a template's
// logo) is encoded once per process.
#include "report/render/report_model.h"

#include <memory>
#include <string>

namespace fe::report::pdf {

struct EncodedImage {
  std::string dictionary;  // entries besides /Length and /SMask
  std::string data;
  std::string maskDictionary;  // empty when every pixel is opaque
  std::string maskData;
};

std::shared_ptr<const EncodedImage> encodedImage(const std::shared_ptr<const Picture>& picture);

}  // namespace fe::report::pdf
