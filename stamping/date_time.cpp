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
    raise(kind::EConvertError, format("\"%s\" no es un xs:dateTime válido: %s", std::string(whole_).c_str(), problem));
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
  if (v.year == 0) return "el año 0000 no existe";
  if (v.year < -999999999 || v.year > 999999999) return "el año tiene más de nueve dígitos";
  if (v.month < 1 || v.month > 12) return "el mes no está entre 01 y 12";
  if (v.day < 1 || v.day > daysInMonth(v.year, v.month)) return "el día no existe en ese mes";
  if (v.hour == 24) {
    if (v.minute != 0 || v.second != 0 || v.nanosecond != 0) return "24 solo es una hora como 24:00:00";
  } else if (v.hour < 0 || v.hour > 23) {
    return "la hora no está entre 00 y 23";
  }
  if (v.minute < 0 || v.minute > 59) return "el minuto no está entre 00 y 59";
  if (v.second < 0 || v.second > 59) return "el segundo no está entre 00 y 59";
  if (v.nanosecond < 0 || v.nanosecond > 999999999) return "la fracción no está entre 0 y 999999999 nanosegundos";
  if (v.offsetMinutes && (*v.offsetMinutes < -14 * 60 || *v.offsetMinutes > 14 * 60)) {
    return "la zona horaria está fuera de -14:00 a +14:00";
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
  if (digits < 4) in.fail("el año necesita cuatro dígitos");
  if (digits > 4 && rest[0] == '0') in.fail("un año de más de cuatro dígitos empieza con cero");
  if (digits > 9) in.fail("el año tiene más de nueve dígitos");
  v.year = in.fixed(static_cast<int>(digits), "año incorrecto");
  if (negative) v.year = -v.year;
  in.expect('-', "se esperaba '-' después del año");
  v.month = in.fixed(2, "el mes necesita dos dígitos");
  in.expect('-', "se esperaba '-' después del mes");
  v.day = in.fixed(2, "el día necesita dos dígitos");
  in.expect('T', "se esperaba 'T' entre la fecha y la hora");
  v.hour = in.fixed(2, "la hora necesita dos dígitos");
  in.expect(':', "se esperaba ':' después de la hora");
  v.minute = in.fixed(2, "el minuto necesita dos dígitos");
  in.expect(':', "se esperaba ':' después del minuto");
  v.second = in.fixed(2, "el segundo necesita dos dígitos");
  if (in.take('.')) {
    int count = 0;
    while (!rest.empty() && isDigit(rest.front())) {
      if (count < 9) v.nanosecond = v.nanosecond * 10 + (rest.front() - '0');
      ++count;
      rest.remove_prefix(1);
    }
    if (count == 0) in.fail("'.' no va seguido de dígitos");
    for (int i = count; i < 9; ++i) v.nanosecond *= 10;
  }
  if (in.take('Z')) {
    v.offsetMinutes = 0;
  } else if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    const int sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
    const int hours = in.fixed(2, "la hora de la zona horaria necesita dos dígitos");
    in.expect(':', "se esperaba ':' en la zona horaria");
    const int minutes = in.fixed(2, "el minuto de la zona horaria necesita dos dígitos");
    if (minutes > 59) in.fail("el minuto de la zona horaria no está entre 00 y 59");
    v.offsetMinutes = sign * (hours * 60 + minutes);
  }
  if (!rest.empty()) in.fail("caracteres inesperados después del valor");
  const std::string problem = dateTimeProblem(v);
  if (!problem.empty()) in.fail(problem.c_str());
  return v;
}

std::string formatDateTime(const DateTime& v) {
  const std::string problem = dateTimeProblem(v);
  if (!problem.empty()) raise(kind::EConvertError, "fecha y hora no válida: " + problem);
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
