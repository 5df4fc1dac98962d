// Work done once when a host loads the library: the stamping contracts are registered, as the
// host's stamping client expects them to be, and nothing else happens.
#include "stamping/registry.h"

namespace {

__attribute__((constructor)) void registerAtLoad() {
  try {
    fe::stamping::RegisterAll();
  } catch (...) {
    // A load-time failure must not take the host down; the contracts are then simply absent.
  }
}

}  // namespace
