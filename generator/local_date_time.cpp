#include "generator/local_date_time.h"

#include "common/error.h"
#include "generator/integer_text.h"

namespace fe::generator {
namespace {

// Characters `first` to `first + count - 1` (1-based), cut short at the end of the text.
std::string_view piece(std::string_view text, size_t first, size_t count) {
  if (first - 1 >= text.size()) return {};
  return text.substr(first - 1, count);
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

LocalDateTime makeLocalDateTime(int year, int month, int day, int hour, int minute, int second) {
  const bool dateOk =
      year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
  const bool timeOk = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
  if (!dateOk || !timeOk)
    raise(kind::EConvertError,
          format("Fecha y hora no válidas: %04d-%02d-%02dT%02d:%02d:%02d (año-mes-día, hora:minuto:segundo)", year,
                 month, day, hour, minute, second));
  return LocalDateTime{year, month, day, hour, minute, second};
}

LocalDateTime TextoAFechaHora(std::string_view text) {
  const int year = parseInteger(piece(text, 1, 4));
  const int month = parseInteger(piece(text, 6, 2));
  const int day = parseInteger(piece(text, 9, 2));
  const int hour = parseIntegerOr(piece(text, 12, 2), 0);
  const int minute = parseIntegerOr(piece(text, 15, 2), 0);
  const int second = parseIntegerOr(piece(text, 18, 2), 0);
  return makeLocalDateTime(year, month, day, hour, minute, second);
}

std::string formatLocalDateTime(const LocalDateTime& v) {
  return format("%04d-%02d-%02dT%02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute, v.second);
}

LocalDateTime currentLocalDateTime() { return localNow(); }

}  // namespace fe::generator
