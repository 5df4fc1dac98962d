#pragma once
// TransaccionID: the int64 every request carries, and by which a stamp is asked for again after
// a timeout or a crash. Unique across processes and machines without coordination: the top bit
// is zero (the value stays positive), the next 40 bits are milliseconds since 2024-01-01 UTC
// (enough until 2058), the low 23 bits are random (OpenSSL's generator). Two requests collide
// only when made in the same millisecond and drawing the same 23 bits: about one in eight
// million for a pair, and a collision can only make a service answer a recovery query with the
// other document, which the reply check (SelloCFD against our Sello) refuses.
#include <cstdint>

namespace fe::services {

std::int64_t newTransactionId();

}  // namespace fe::services
