#include "engine/queue_args.h"

#include "common/error.h"

#include <cstdlib>

namespace fe::cli {

const std::set<std::string>& queueOptionNames() {
  static const std::set<std::string> names{"--redis", "--stream"};
  return names;
}

fe::queue::RedisUrl redisUrlFrom(const ParsedArgs& parsed) {
  fe::queue::RedisUrl url = fe::queue::parseRedisUrl(parsed.option("--redis", "redis://127.0.0.1:6379/0"));
  if (const char* password = std::getenv("FORMATENGINE_REDIS_PASSWORD"); password && *password && url.password.empty())
    url.password = password;
  return url;
}

std::string streamFrom(const ParsedArgs& parsed) {
  std::string stream = parsed.option("--stream");
  if (stream.empty()) fe::raise(fe::kind::Exception, "falta --stream NAME");
  return stream;
}

}  // namespace fe::cli
