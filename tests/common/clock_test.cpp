// The one source of "now": the system clock by default, a fixed instant inside a ScopedNow, and
// the local calendar date and time of either.
#include "common/clock.h"

#include <gtest/gtest.h>

namespace {

bool sameLocal(const fe::LocalDateTime& a, const fe::LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(Clock, FollowsTheSystemClockUnlessFixed) {
  const auto before = std::chrono::system_clock::now();
  const fe::Instant read = fe::now();
  const auto after = std::chrono::system_clock::now();
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

// The last second of a day, of a leap day and of a year: a date printed from the clock belongs to
// the day of the instant, not to the day the test happens to end on.
TEST(Clock, FixedInstantGivesItsLocalDateAndTime) {
  const fe::LocalDateTime cases[] = {
      {2024, 12, 31, 23, 59, 59}, {2024, 2, 29, 23, 59, 59}, {2023, 7, 1, 0, 0, 0}, {2021, 5, 3, 12, 30, 5}};
  for (const auto& c : cases) {
    fe::ScopedNow fixed(fe::localInstant(c));
    const fe::LocalDateTime got = fe::localNow();
    EXPECT_TRUE(sameLocal(got, c)) << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                                   << ":" << c.second << " read as " << got.year << "-" << got.month << "-" << got.day
                                   << " " << got.hour << ":" << got.minute << ":" << got.second;
  }
}

TEST(Clock, ScopedNowRestoresWhatWasBefore) {
  const fe::Instant outer = fe::localInstant({2022, 1, 1, 8, 0, 0});
  const fe::Instant inner = fe::localInstant({2022, 1, 2, 9, 0, 0});
  {
    fe::ScopedNow a(outer);
    {
      fe::ScopedNow b(inner);
      EXPECT_EQ(fe::now(), inner);
    }
    EXPECT_EQ(fe::now(), outer);
  }
  const auto before = std::chrono::system_clock::now();
  EXPECT_LE(before, fe::now());  // back on the system clock
}

}  // namespace
