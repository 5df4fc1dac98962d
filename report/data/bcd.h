#pragma once
// Bcd: the fixed-point decimal of the report datasets (precision 14, exactly 4 decimal places).
// Held as a count of ten-thousandths in a 64-bit integer, so that storage and comparison are
// exact: 0.1 + 0.2 is 0.3 here, which a binary floating point cannot promise.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

class Bcd {
 public:
  static constexpr int kScale = 4;                      // decimal places
  static constexpr int kPrecision = 14;                 // total digits
  static constexpr std::int64_t kOne = 10000;           // 10^kScale
  static constexpr std::int64_t kMaxUnits = 99999999999999;  // 14 nines: the largest magnitude

  constexpr Bcd() = default;
  // From a count of ten-thousandths (12.5 is fromUnits(125000)).
  static constexpr Bcd fromUnits(std::int64_t units) { Bcd b; b.units_ = units; return b; }

  // Reads the decimal text of a CFDI attribute: optional '-', digits, optional '.' and digits.
  // More than 4 decimals round half away from zero (CFDI unit prices carry up to 6). Anything
  // else ("12,5", "1e3", "", more than 10 integer digits) gives nullopt.
  static std::optional<Bcd> parse(std::string_view text);

  constexpr std::int64_t units() const { return units_; }
  // Rounded to `places` decimals (0..4), half away from zero; still a Bcd.
  Bcd roundedTo(int places) const;
  // Shortest text: "12.5", "-0.0001", "3" (dot as decimal separator).
  std::string toString() const;
  // Always `places` decimals: toFixed(2) of 1234.5 is "1234.50".
  std::string toFixed(int places) const;
  double toDouble() const { return static_cast<double>(units_) / kOne; }

  friend constexpr auto operator<=>(Bcd, Bcd) = default;

 private:
  std::int64_t units_ = 0;
};

}  // namespace fe::report
