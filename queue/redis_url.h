#pragma once
// Where the job queue lives: redis://[[user]:password@]host[:port][/db]. The password is only
// ever handed to the server; texts meant for people and logs show the address without it.
#include <string>

namespace fe::queue {

struct RedisUrl {
  std::string host = "127.0.0.1";
  int port = 6379;
  int database = 0;
  std::string username;  // empty: the server's default user
  std::string password;  // empty: no AUTH

  // redis://host:port/db, with "***" in place of a password: safe to print and log.
  std::string displayText() const;
};

// Throws fe::Error (kind "Exception") saying what is wrong with the URL. The message never repeats
// the URL's password.
RedisUrl parseRedisUrl(const std::string& url);

}  // namespace fe::queue
