#include "delivery/placeholders.h"

#include "common/error.h"
#include "delivery/delivery_error.h"

namespace fe::delivery {

std::string fillPlaceholders(const std::string& text, const PlaceholderValues& values, const std::string& source) {
  std::string out;
  size_t at = 0;
  for (size_t open; (open = text.find('{', at)) != std::string::npos;) {
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    const auto found = values.find(name);
    if (found == values.end()) {
      std::string known;
      for (const auto& [key, value] : values) known += (known.empty() ? "{" : ", {") + key + "}";
      raise(kind::EDeliveryError, source + ": no se conoce el dato {" + name + "}; se pueden usar " + known + ".");
    }
    out.append(text, at, open - at).append(found->second);
    at = close + 1;
  }
  return out.append(text, at, std::string::npos);
}

}  // namespace fe::delivery
