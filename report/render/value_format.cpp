#include "report/render/value_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace fe::report {
namespace {

// Literal text may be quoted with either quote mark.
bool isQuote(char c) { return c == '"' || c == '\''; }

std::vector<std::string> splitSections(const std::string& pattern) {
  std::vector<std::string> sections(1);
  bool quoted = false;
  for (char c : pattern) {
    if (isQuote(c)) quoted = !quoted;
    if (c == ';' && !quoted) sections.emplace_back();
    else sections.back() += c;
  }
  return sections;
}

bool isPlaceholder(char c) { return c == '0' || c == '#'; }

std::string stripQuotes(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!isQuote(c)) out += c;
  return out;
}

std::string groupThousands(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    const size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// Where the digit placeholders of a section begin and end, outside quoted text: "'Tasa 0 %: '0.00"
// has its literal zero in quotes. npos when there is none.
std::pair<size_t, size_t> placeholderSpan(const std::string& section) {
  size_t first = std::string::npos, last = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i < section.size(); ++i) {
    if (isQuote(section[i])) quoted = !quoted;
    else if (!quoted && isPlaceholder(section[i])) {
      if (first == std::string::npos) first = i;
      last = i;
    }
  }
  return {first, last};
}

// One section applied to a non-negative value.
std::string applySection(double value, const std::string& section) {
  const auto [firstDigit, lastDigit] = placeholderSpan(section);
  if (firstDigit == std::string::npos) return stripQuotes(section);
  const std::string prefix = stripQuotes(section.substr(0, firstDigit));
  const std::string suffix = stripQuotes(section.substr(lastDigit + 1));
  const std::string body = section.substr(firstDigit, lastDigit - firstDigit + 1);

  const size_t point = body.find('.');
  const std::string intPart = body.substr(0, point);
  const std::string decPart = point == std::string::npos ? "" : body.substr(point + 1);
  int minInt = 0, minDec = 0, maxDec = 0;
  for (char c : intPart) minInt += c == '0';
  for (char c : decPart) {
    if (!isPlaceholder(c)) continue;
    ++maxDec;
    if (c == '0') minDec = maxDec;
  }
  const bool grouping = intPart.find(',') != std::string::npos;

  // to_chars, not printf: a host program's locale must not turn the decimal point into a comma.
  char buffer[512];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDec).ptr;
  std::string fixed(buffer, end);
  std::string digits = fixed.substr(0, fixed.find('.'));
  std::string decimals = maxDec > 0 ? fixed.substr(fixed.find('.') + 1) : "";
  while (static_cast<int>(decimals.size()) > minDec && decimals.back() == '0') decimals.pop_back();
  if (digits == "0" && minInt == 0) digits.clear();
  while (static_cast<int>(digits.size()) < minInt) digits.insert(digits.begin(), '0');
  if (grouping) digits = groupThousands(digits);
  std::string out = prefix + digits;
  if (!decimals.empty()) out += "." + decimals;
  return out + suffix;
}

std::string twoDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// The text placeholder '@' of spreadsheet formats, outside quotes, in the first section that has
// one; npos when there is none.
std::pair<std::string, size_t> textSection(const std::string& pattern) {
  for (const std::string& section : splitSections(pattern)) {
    bool quoted = false;
    for (size_t i = 0; i < section.size(); ++i) {
      if (isQuote(section[i])) quoted = !quoted;
      else if (section[i] == '@' && !quoted) return {section, i};
    }
  }
  return {"", std::string::npos};
}

std::string formatText(const std::string& text, const std::string& pattern) {
  const auto [section, at] = textSection(pattern);
  if (at == std::string::npos) return text;
  if (text.empty()) return "";  // a label with nothing after it would say the value is missing
  return stripQuotes(section.substr(0, at)) + text + stripQuotes(section.substr(at + 1));
}

}  // namespace

std::string formatNumber(double value, const std::string& pattern) {
  if (pattern.empty()) {
    char b[64];
    return std::string(b, std::to_chars(b, b + sizeof b, value, std::chars_format::general, 15).ptr);
  }
  const auto sections = splitSections(pattern);
  if (value == 0 && sections.size() >= 3) return applySection(0, sections[2]);
  if (value < 0) {
    if (sections.size() >= 2 && !sections[1].empty()) return applySection(-value, sections[1]);
    std::string text = applySection(-value, sections[0]);
    // A value that rounds to zero prints without a sign.
    return text.find_first_of("123456789") == std::string::npos ? text : "-" + text;
  }
  return applySection(value, sections[0]);
}

std::string formatDate(const DateTimeValue& d, const std::string& pattern) {
  const std::string p = pattern.empty() ? "dd/mm/yyyy" : pattern;
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < p.size();) {
    auto starts = [&](const char* token) { return p.compare(i, std::char_traits<char>::length(token), token) == 0; };
    if (starts("yyyy")) {
      char b[16];
      std::snprintf(b, sizeof b, "%04d", d.year);
      out += b;
      i += 4;
    } else if (starts("yy")) {
      out += twoDigits(d.year % 100);
      i += 2;
    } else if (starts("mm")) {
      out += twoDigits(afterHour ? d.minute : d.month);
      i += 2;
    } else if (starts("dd")) {
      out += twoDigits(d.day);
      i += 2;
    } else if (starts("hh")) {
      out += twoDigits(d.hour);
      afterHour = true;
      i += 2;
    } else if (starts("nn")) {
      out += twoDigits(d.minute);
      i += 2;
    } else if (starts("ss")) {
      out += twoDigits(d.second);
      i += 2;
    } else {
      out += p[i];
      ++i;
    }
  }
  return out;
}

std::string formatValue(const FieldValue& value, const std::string& pattern) {
  switch (value.type) {
    case FieldValue::Type::Null:
      return "";
    case FieldValue::Type::Text:
      return formatText(value.text, pattern);
    case FieldValue::Type::Number:
    case FieldValue::Type::Integer:
      return formatNumber(value.number, pattern);
    case FieldValue::Type::Date:
      return formatDate(value.date, pattern);
  }
  return "";
}

std::string collapseBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

}  // namespace fe::report
