#pragma once
// The kind name of a refused seal (wrong password, a key that is not the certificate's, a
// certificate that cannot seal this document).
namespace fe::kind {
inline constexpr const char* ESealError = "ESealError";
}  // namespace fe::kind
