#pragma once
// Calendar dates and date-times as the report datasets hold them, and the text forms they read.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

struct Date {
  int year = 0, month = 0, day = 0;
  friend constexpr auto operator<=>(const Date&, const Date&) = default;
  std::string toIso() const;        // "2021-03-15"
  std::string toShortText() const;  // "15/03/2021": the Mexican short date, day first
};

struct DateTime {
  Date date;
  int hour = 0, minute = 0, second = 0;
  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
  std::string toIso() const;  // "2021-03-15T10:20:30"
};

// The date forms our documents carry: the CFDI's ISO date ("2021-03-15"), its ISO date-time
// ("2021-03-15T10:20:30", fraction of seconds allowed), and the day-first "15/03/2021" that
// point-of-sale layouts write into the addenda. The time of day is 00:00:00 when absent.
// Impossible dates ("31/31/2021", "2021-02-30") give nullopt.
std::optional<DateTime> parseDateTime(std::string_view text);

}  // namespace fe::report
