#pragma once
// xs:dateTime values: "[-]YYYY-MM-DDThh:mm:ss[.fff...][Z|(+|-)hh:mm]".

#include <optional>
#include <string>
#include <string_view>

namespace fe::stamping {

struct DateTime {
  int year = 1;  // never 0 (XML Schema 1.0 has no year zero); negative years are BCE
  int month = 1;
  int day = 1;
  int hour = 0;  // 24 only as 24:00:00 with no fraction (end of day)
  int minute = 0;
  int second = 0;
  int nanosecond = 0;                // fraction of the second, 0..999999999
  std::optional<int> offsetMinutes;  // time zone; absent when the value carries none

  bool operator==(const DateTime&) const = default;
};

// Parses the lexical form (surrounding XML white space allowed). Fraction digits past the ninth
// are dropped. Raises EConvertError naming the problem for anything else.
DateTime parseDateTime(std::string_view text);

// Canonical lexical form: fraction without trailing zeros, "Z" for a zero offset. Raises
// EConvertError when a component is out of range.
std::string formatDateTime(const DateTime& value);

// Empty when the value is valid, otherwise what is wrong with it.
std::string dateTimeProblem(const DateTime& value);

}  // namespace fe::stamping
