#pragma once
// The one source of "now" for everything that prints the current date: the document date of a
// layout without one, and the print date of reports and of the designer's preview. It is the
// system clock unless a test fixes the instant with ScopedNow, so that what prints "today" can be
// checked against a known day.
#include <chrono>
#include <string>

namespace fe {

using Instant = std::chrono::system_clock::time_point;

// A local calendar date and time in whole seconds.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The current instant: the system clock's, or the one a ScopedNow fixed.
Instant now();

// now() in UTC as "2026-01-31T23:59:59Z", the form every log line of ours starts with.
std::string utcTimestamp();

// now() in the machine's local time zone; a leap second is folded into the last regular second.
LocalDateTime localNow();

// The instant at a local date and time (the time zone's rules decide the offset).
Instant localInstant(const LocalDateTime& local);

// Fixes now() at `instant` for the whole process while it lives, then restores what was before.
class ScopedNow {
 public:
  explicit ScopedNow(Instant instant);
  ~ScopedNow();
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;

 private:
  bool hadFixed_;
  Instant previous_;
};

}  // namespace fe
