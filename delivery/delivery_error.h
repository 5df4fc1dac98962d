#pragma once
// The kind name of a delivery that could not be prepared or made: settings that do not add up,
// a recipient that is not an address, a server that refused or could not be reached.
namespace fe::kind {
inline constexpr const char* EDeliveryError = "EDeliveryError";
}  // namespace fe::kind
