#include "common/error.h"
#include "queue/redis_url.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

using fe::queue::parseRedisUrl;

TEST(RedisUrl, ReadsEachPart) {
  struct Case {
    const char* url;
    const char* host;
    int port, database;
    const char* username;
    const char* password;
    const char* shown;
  } cases[] = {
      {"redis://10.0.0.5:6380/2", "10.0.0.5", 6380, 2, "", "", "redis://10.0.0.5:6380/2"},
      {"redis://queue.local", "queue.local", 6379, 0, "", "", "redis://queue.local:6379/0"},
      {"redis://queue.local/", "queue.local", 6379, 0, "", "", "redis://queue.local:6379/0"},
      {"redis://:s3cret@h:1/0", "h", 1, 0, "", "s3cret", "redis://:***@h:1/0"},
      {"redis://fe:p@ss@h:7000/3", "h", 7000, 3, "fe", "p@ss", "redis://fe:***@h:7000/3"},
      {"redis://[::1]:6390/1", "::1", 6390, 1, "", "", "redis://[::1]:6390/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = parseRedisUrl(c.url);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.database, c.database);
    EXPECT_EQ(url.username, c.username);
    EXPECT_EQ(url.password, c.password);
    EXPECT_EQ(url.displayText(), c.shown);
  }
}

TEST(RedisUrl, RefusesMalformedUrlsWithoutRepeatingThePassword) {
  const char* bad[] = {"http://h:6379",       "redis://",
                       "redis://:s3cret@h:0", "redis://:s3cret@h:65536",
                       "redis://:s3cret@h:x", "redis://:s3cret@h:6379/db",
                       "redis://:s3cret@h:",  "redis://:s3cret@[::1"};
  for (const char* url : bad) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(fe::test::throwsErrorHiding(
        "s3cret", [&] { parseRedisUrl(url); }, fe::kind::Exception, "URL de Redis no válida"));
  }
}

}  // namespace
