#pragma once
// Texts with `{name}` placeholders (mail templates, remote folder patterns) filled with a
// document's values. One rule for both: a name that is not offered is an error, not left as is,
// so that a typo shows at once instead of in every customer's mailbox.
#include <map>
#include <string>

namespace fe::delivery {

using PlaceholderValues = std::map<std::string, std::string, std::less<>>;

// Replaces each `{name}` with its value; `source` names the text in errors (EDeliveryError).
std::string fillPlaceholders(const std::string& text, const PlaceholderValues& values, const std::string& source);

}  // namespace fe::delivery
