#pragma once
// The stamping-service message contracts in one include: the registry
// (RegisterAll, look-ups, the registration log), values, and SOAP 1.1 envelopes.

#include "stamping/contracts.h"
#include "stamping/envelope.h"
#include "stamping/namespaces.h"
#include "stamping/registry.h"
#include "stamping/stamping_error.h"
#include "stamping/value.h"
