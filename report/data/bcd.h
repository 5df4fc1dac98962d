#pragma once
// Bcd: the fixed-point decimal of the report datasets (precision 14, 4 decimal places).
// Held as counts of ten-thousandths and of millionths in 64-bit integers, so that storage and
// comparison are exact: 0.1 + 0.2 is 0.3 here, which a binary floating point cannot promise.
//
// The declared scale is 4: the field type, the data-packet contract, units(), toString() and
// toFixed() all speak of ten-thousandths, as the report schemas have always fixed. The value
// itself carries the two further decimals that CFDI quantities and unit prices may have
// (12345.678901), so that printing — toDouble(), the number a template formats — shows all six.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

class Bcd {
 public:
  static constexpr int kScale = 4;                           // declared decimal places
  static constexpr int kPrecision = 14;                      // declared total digits
  static constexpr std::int64_t kOne = 10000;                // 10^kScale
  static constexpr std::int64_t kMaxUnits = 99999999999999;  // 14 nines: the largest magnitude
  static constexpr int kCarriedScale = 6;                    // decimals the value keeps for printing
  static constexpr std::int64_t kCarriedPerUnit = 100;       // 10^(kCarriedScale - kScale)

  constexpr Bcd() = default;
  // From a count of ten-thousandths (12.5 is fromUnits(125000)).
  static constexpr Bcd fromUnits(std::int64_t units) {
    Bcd b;
    b.units_ = units;
    b.micros_ = units * kCarriedPerUnit;
    return b;
  }

  // Reads the decimal text of a CFDI attribute: optional '-', digits, optional '.' and digits.
  // Up to 6 decimals are kept (CFDI unit prices carry up to 6); more round half away from zero.
  // Anything else ("12,5", "1e3", "", more than 10 integer digits) gives nullopt.
  static std::optional<Bcd> parse(std::string_view text);

  // The value in ten-thousandths (rounded half away from zero from the text that was read).
  constexpr std::int64_t units() const { return units_; }
  // The value in millionths, every carried decimal.
  constexpr std::int64_t micros() const { return micros_; }
  // The 4-decimal value rounded to `places` decimals (0..3), half away from zero; still a Bcd.
  // Places of 4 or more keep the value as it is, carried decimals included.
  Bcd roundedTo(int places) const;
  // Shortest text of the 4-decimal value: "12.5", "-0.0001", "3" (dot as decimal separator).
  std::string toString() const;
  // Always `places` decimals (0..4): toFixed(2) of 1234.5 is "1234.50".
  std::string toFixed(int places) const;
  // Every carried decimal: what a template's number format rounds as it asks.
  double toDouble() const { return static_cast<double>(micros_) / 1000000.0; }

  friend constexpr auto operator<=>(Bcd, Bcd) = default;

 private:
  std::int64_t units_ = 0;   // the declared value
  std::int64_t micros_ = 0;  // the same with the carried decimals
};

}  // namespace fe::report
