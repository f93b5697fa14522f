#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ql {

// A number as a pocket calculator holds it: mantissa / 10^scale, exact, with no more digits
// than its ten-digit display shows (the leading 0 of 0.5 counts). Arithmetic is done exactly
// and the result rounded once, half away from zero, to what the display can show; nothing is
// ever binary floating point, so 0.1 + 0.2 is 0.3.
class Decimal {
 public:
  static constexpr int kDisplayDigits = 10;

  constexpr Decimal() = default;
  // The number held exactly as given, rounded to the display; nothing when its whole part needs
  // more than ten digits.
  static std::optional<Decimal> Of(std::int64_t mantissa, int scale = 0);
  // A number written with digits, an optional leading "-" and one "."; nothing for other text
  // or a number the display cannot hold.
  static std::optional<Decimal> Parse(const std::string& text);

  std::int64_t mantissa() const { return mantissa_; }
  int scale() const { return scale_; }
  bool IsZero() const { return mantissa_ == 0; }
  Decimal Negated() const;

  // As the display shows it: "15", "-0.3", "0.666666667".
  std::string ToText() const;

  friend bool operator==(const Decimal&, const Decimal&) = default;

 private:
  constexpr Decimal(std::int64_t mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
  friend class DecimalArithmetic;

  std::int64_t mantissa_ = 0;
  int scale_ = 0;  // 0 to 9, no trailing zeros in the fraction
};

// The four operations; nothing on overflow or division by zero (the display's "E").
std::optional<Decimal> Add(const Decimal& a, const Decimal& b);
std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b);
std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);

}  // namespace ql
