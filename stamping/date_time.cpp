#include "stamping/date_time.h"

#include "common/error.h"
#include "stamping/lexical.h"

#include <cstdlib>

namespace fe::stamping {
namespace {

bool isLeap(long long year) {
  // XML Schema 1.0 counts BCE years without a year zero: -0001 is 1 BCE, a leap year.
  const long long y = year < 0 ? year + 1 : year;
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(long long year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
 public:
  Scanner(std::string_view text, std::string_view whole) : text_(text), whole_(whole) {}

  [[noreturn]] void fail(const char* problem) const {
    raise(kind::EConvertError, format("\"%s\" is not a valid xs:dateTime: %s", std::string(whole_).c_str(), problem));
  }

  // Exactly `count` digits.
  int fixed(int count, const char* what) {
    if (text_.size() < static_cast<size_t>(count)) fail(what);
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (!isDigit(text_[i])) fail(what);
      value = value * 10 + (text_[i] - '0');
    }
    text_.remove_prefix(count);
    return value;
  }

  void expect(char c, const char* what) {
    if (text_.empty() || text_.front() != c) fail(what);
    text_.remove_prefix(1);
  }

  bool take(char c) {
    if (text_.empty() || text_.front() != c) return false;
    text_.remove_prefix(1);
    return true;
  }

  std::string_view& rest() { return text_; }

 private:
  std::string_view text_;
  std::string_view whole_;
};

}  // namespace

std::string dateTimeProblem(const DateTime& v) {
  if (v.year == 0) return "year 0000 does not exist";
  if (v.year < -999999999 || v.year > 999999999) return "the year has more than nine digits";
  if (v.month < 1 || v.month > 12) return "the month is not 01 to 12";
  if (v.day < 1 || v.day > daysInMonth(v.year, v.month)) return "the day does not exist in that month";
  if (v.hour == 24) {
    if (v.minute != 0 || v.second != 0 || v.nanosecond != 0) return "24 is an hour only as 24:00:00";
  } else if (v.hour < 0 || v.hour > 23) {
    return "the hour is not 00 to 23";
  }
  if (v.minute < 0 || v.minute > 59) return "the minute is not 00 to 59";
  if (v.second < 0 || v.second > 59) return "the second is not 00 to 59";
  if (v.nanosecond < 0 || v.nanosecond > 999999999) return "the fraction is not 0 to 999999999 nanoseconds";
  if (v.offsetMinutes && (*v.offsetMinutes < -14 * 60 || *v.offsetMinutes > 14 * 60)) {
    return "the time zone is outside -14:00 to +14:00";
  }
  return {};
}

DateTime parseDateTime(std::string_view whole) {
  Scanner in(trimXmlSpace(whole), whole);
  DateTime v;
  const bool negative = in.take('-');
  // Year: four or more digits, no leading zero when longer than four.
  std::string_view& rest = in.rest();
  size_t digits = 0;
  while (digits < rest.size() && isDigit(rest[digits])) ++digits;
  if (digits < 4) in.fail("the year needs four digits");
  if (digits > 4 && rest[0] == '0') in.fail("a year longer than four digits has a leading zero");
  if (digits > 9) in.fail("the year has more than nine digits");
  v.year = in.fixed(static_cast<int>(digits), "bad year");
  if (negative) v.year = -v.year;
  in.expect('-', "expected '-' after the year");
  v.month = in.fixed(2, "the month needs two digits");
  in.expect('-', "expected '-' after the month");
  v.day = in.fixed(2, "the day needs two digits");
  in.expect('T', "expected 'T' between date and time");
  v.hour = in.fixed(2, "the hour needs two digits");
  in.expect(':', "expected ':' after the hour");
  v.minute = in.fixed(2, "the minute needs two digits");
  in.expect(':', "expected ':' after the minute");
  v.second = in.fixed(2, "the second needs two digits");
  if (in.take('.')) {
    int count = 0;
    while (!rest.empty() && isDigit(rest.front())) {
      if (count < 9) v.nanosecond = v.nanosecond * 10 + (rest.front() - '0');
      ++count;
      rest.remove_prefix(1);
    }
    if (count == 0) in.fail("'.' is not followed by digits");
    for (int i = count; i < 9; ++i) v.nanosecond *= 10;
  }
  if (in.take('Z')) {
    v.offsetMinutes = 0;
  } else if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    const int sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
    const int hours = in.fixed(2, "the time zone hour needs two digits");
    in.expect(':', "expected ':' in the time zone");
    const int minutes = in.fixed(2, "the time zone minute needs two digits");
    if (minutes > 59) in.fail("the time zone minute is not 00 to 59");
    v.offsetMinutes = sign * (hours * 60 + minutes);
  }
  if (!rest.empty()) in.fail("unexpected characters after the value");
  const std::string problem = dateTimeProblem(v);
  if (!problem.empty()) in.fail(problem.c_str());
  return v;
}

std::string formatDateTime(const DateTime& v) {
  const std::string problem = dateTimeProblem(v);
  if (!problem.empty()) raise(kind::EConvertError, "invalid date-time: " + problem);
  std::string out = v.year < 0 ? format("-%04d", -v.year) : format("%04d", v.year);
  out += format("-%02d-%02dT%02d:%02d:%02d", v.month, v.day, v.hour, v.minute, v.second);
  if (v.nanosecond != 0) {
    std::string fraction = format("%09d", v.nanosecond);
    while (fraction.back() == '0') fraction.pop_back();
    out += '.' + fraction;
  }
  if (v.offsetMinutes) {
    const int offset = *v.offsetMinutes;
    if (offset == 0) {
      out += 'Z';
    } else {
      out += format("%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    }
  }
  return out;
}

}  // namespace fe::stamping
