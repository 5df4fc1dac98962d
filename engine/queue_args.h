#pragma once
// What the enqueue, worker and queue commands share: where Redis is and which stream to use.
#include "engine/cli_args.h"
#include "queue/redis_url.h"

#include <set>
#include <string>

namespace fe::cli {

// --redis URL (default redis://127.0.0.1:6379/0) and --stream NAME.
const std::set<std::string>& queueOptionNames();

// The --redis URL. A password kept out of the URL (and so out of process listings) may come from
// the FORMATENGINE_REDIS_PASSWORD environment variable.
fe::queue::RedisUrl redisUrlFrom(const ParsedArgs& parsed);

// The --stream name; throws when it is missing.
std::string streamFrom(const ParsedArgs& parsed);

}  // namespace fe::cli
