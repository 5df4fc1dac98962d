#include "queue/redis_client.h"

#include "common/error.h"

#include <hiredis/hiredis.h>

namespace fe::queue {
namespace {

timeval toTimeval(std::chrono::milliseconds timeout) {
  return timeval{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
}

RedisValue copyReply(const redisReply& reply) {
  RedisValue value;
  switch (reply.type) {
    case REDIS_REPLY_STRING:
      value.type = RedisValue::Type::String;
      value.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_STATUS:
      value.type = RedisValue::Type::Status;
      value.text.assign(reply.str, reply.len);
      break;
    case REDIS_REPLY_INTEGER:
      value.type = RedisValue::Type::Integer;
      value.integer = reply.integer;
      break;
    case REDIS_REPLY_ARRAY:
      value.type = RedisValue::Type::Array;
      value.elements.reserve(reply.elements);
      for (size_t i = 0; i < reply.elements; ++i) value.elements.push_back(copyReply(*reply.element[i]));
      break;
    default:
      break;
  }
  return value;
}

void appendCommand(redisContext* context, const RedisCommand& command) {
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& part : command) {
    argv.push_back(part.data());
    lengths.push_back(part.size());
  }
  redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

}  // namespace

void RedisClient::ContextFree::operator()(redisContext* context) const { redisFree(context); }

RedisClient::RedisClient(const RedisUrl& url, std::chrono::milliseconds timeout) : address_(url.displayText()) {
  context_.reset(redisConnectWithTimeout(url.host.c_str(), url.port, toTimeval(timeout)));
  if (!context_) throw RedisConnectionError("no se pudo conectar a " + address_ + ": sin memoria");
  if (context_->err) connectionLost();
  setTimeout(timeout);
  std::vector<RedisCommand> login;
  if (!url.password.empty())
    login.push_back(url.username.empty() ? RedisCommand{"AUTH", url.password}
                                         : RedisCommand{"AUTH", url.username, url.password});
  if (url.database != 0) login.push_back({"SELECT", std::to_string(url.database)});
  if (!login.empty()) pipeline(login);
}

RedisClient::~RedisClient() = default;

void RedisClient::setTimeout(std::chrono::milliseconds timeout) { redisSetTimeout(context_.get(), toTimeval(timeout)); }

void RedisClient::connectionLost() {
  // hiredis words its reasons in English: they follow our sentence, marked as its own.
  const std::string reason =
      context_ && context_->errstr[0] ? std::string("hiredis: ") + context_->errstr : "conexión cerrada";
  throw RedisConnectionError("sin conexión con " + address_ + " (" + reason + ")");
}

RedisValue RedisClient::readReply(std::string* errorReply) {
  void* raw = nullptr;
  if (redisGetReply(context_.get(), &raw) != REDIS_OK || raw == nullptr) connectionLost();
  std::unique_ptr<redisReply, void (*)(void*)> reply(static_cast<redisReply*>(raw), freeReplyObject);
  if (reply->type == REDIS_REPLY_ERROR) {
    if (errorReply->empty()) errorReply->assign(reply->str, reply->len);
    return {};
  }
  return copyReply(*reply);
}

RedisValue RedisClient::run(const RedisCommand& command) { return std::move(pipeline({command}).front()); }

std::vector<RedisValue> RedisClient::pipeline(const std::vector<RedisCommand>& commands) {
  if (context_->err) connectionLost();
  for (const auto& command : commands) appendCommand(context_.get(), command);
  std::vector<RedisValue> replies;
  std::string errorReply;
  for (size_t i = 0; i < commands.size(); ++i) replies.push_back(readReply(&errorReply));
  if (!errorReply.empty()) fe::raise(kRedisErrorKind, "Redis " + address_ + ": " + errorReply);
  return replies;
}

const RedisValue* findField(const RedisValue& flat, const std::string& name) {
  for (size_t i = 0; i + 1 < flat.elements.size(); i += 2)
    if (flat.elements[i].text == name) return &flat.elements[i + 1];
  return nullptr;
}

}  // namespace fe::queue
