#include "common/clock.h"

#include <ctime>
#include <mutex>

namespace fe {
namespace {

struct FixedInstant {
  std::mutex mutex;
  bool fixed = false;
  Instant instant;
};

FixedInstant& fixedInstant() {
  static FixedInstant value;
  return value;
}

}  // namespace

Instant now() {
  FixedInstant& f = fixedInstant();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.fixed ? f.instant : std::chrono::system_clock::now();
}

std::string utcTimestamp() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

LocalDateTime localNow() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

Instant localInstant(const LocalDateTime& local) {
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  parts.tm_isdst = -1;  // let the zone say whether summer time applies
  return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

ScopedNow::ScopedNow(Instant instant) {
  FixedInstant& f = fixedInstant();
  std::lock_guard<std::mutex> lock(f.mutex);
  hadFixed_ = f.fixed;
  previous_ = f.instant;
  f.fixed = true;
  f.instant = instant;
}

ScopedNow::~ScopedNow() {
  FixedInstant& f = fixedInstant();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.fixed = hadFixed_;
  f.instant = previous_;
}

}  // namespace fe
