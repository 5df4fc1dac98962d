#pragma once
// A blocking connection to one Redis server over hiredis, with replies copied into plain values.
// Two kinds of failure are kept apart: the connection itself (RedisConnectionError: worth retrying
// on a new connection) and an error reply from the server (fe::Error of kind "ERedisError").
#include "queue/redis_url.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace fe::queue {

inline constexpr const char* kRedisErrorKind = "ERedisError";

class RedisConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RedisValue {
  enum class Type { Nil, String, Integer, Array, Status };
  Type type = Type::Nil;
  std::string text;  // String and Status
  long long integer = 0;
  std::vector<RedisValue> elements;

  bool isNil() const { return type == Type::Nil; }
};

using RedisCommand = std::vector<std::string>;

class RedisClient {
 public:
  // Connects, authenticates and selects the URL's database; throws RedisConnectionError when the
  // server cannot be reached, fe::Error when it refuses the login or the database.
  explicit RedisClient(const RedisUrl& url, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // One command and its reply. An error reply throws fe::Error ("ERedisError").
  RedisValue run(const RedisCommand& command);

  // Several commands in one round trip; their replies in order. An error reply throws after all
  // replies have been read, so the connection stays usable.
  std::vector<RedisValue> pipeline(const std::vector<RedisCommand>& commands);

  // How long a reply may take; a blocking read (XREADGROUP BLOCK) needs more than its block time.
  void setTimeout(std::chrono::milliseconds timeout);

 private:
  RedisValue readReply(std::string* errorReply);
  [[noreturn]] void connectionLost();

  struct ContextFree {
    void operator()(redisContext* context) const;
  };
  std::unique_ptr<redisContext, ContextFree> context_;
  std::string address_;  // displayText of the URL, for messages
};

// The value of field `name` in a flat [name, value, name, value...] array (stream entries,
// XINFO replies); nullptr when absent.
const RedisValue* findField(const RedisValue& flat, const std::string& name);

}  // namespace fe::queue
