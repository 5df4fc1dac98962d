#include "services/transaction_id.h"

#include "common/error.h"

#include <openssl/rand.h>

#include <chrono>

namespace fe::services {

std::int64_t newTransactionId() {
  constexpr std::int64_t kEpochMs = 1704067200000;  // 2024-01-01T00:00:00Z
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::uint32_t random = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random) != 1)
    raise(kind::Exception, "No se pudo generar un número aleatorio para el TransaccionID.");
  const std::int64_t millis = (now - kEpochMs) & ((std::int64_t(1) << 40) - 1);
  return (millis << 23) | (random & ((1u << 23) - 1));
}

}  // namespace fe::services
