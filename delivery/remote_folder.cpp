#include "delivery/remote_folder.h"

#include "common/error.h"
#include "delivery/delivery_error.h"
#include "delivery/placeholders.h"
#include "delivery/server_url.h"

#include <cctype>

namespace fe::delivery {

std::string cleanPathComponent(const std::string& value) {
  std::string out;
  for (unsigned char c : value)
    out += (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '.' || c == ':' || c == '{' || c == '}')
               ? '_'
               : static_cast<char>(c);
  return out.empty() ? "_" : out;
}

std::string remoteFolderUrl(const std::string& urlPattern, const DocumentFacts& facts) {
  const bool wantsDate = urlPattern.find("{yyyy}") != std::string::npos || urlPattern.find("{mm}") != std::string::npos;
  const std::string& date = facts.date;
  const bool dated = date.size() >= 7 && std::isdigit(static_cast<unsigned char>(date[0])) &&
                     std::isdigit(static_cast<unsigned char>(date[3])) && date[4] == '-' &&
                     std::isdigit(static_cast<unsigned char>(date[5])) && std::isdigit(static_cast<unsigned char>(date[6]));
  if (wantsDate && !dated)
    raise(kind::EDeliveryError, "La carpeta remota usa {yyyy} o {mm}, pero el documento no trae una Fecha válida (\"" +
                                    date + "\").");
  auto component = [](const std::string& value) { return percentEncode(cleanPathComponent(value)); };
  const PlaceholderValues values = {{"rfc", component(facts.issuerRfc)},
                                    {"yyyy", dated ? date.substr(0, 4) : ""},
                                    {"mm", dated ? date.substr(5, 2) : ""}};
  std::string url = fillPlaceholders(urlPattern, values, "upload_url");
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

}  // namespace fe::delivery
