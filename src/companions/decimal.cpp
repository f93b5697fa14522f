#include "companions/decimal.hpp"

#include <cstdlib>

namespace ql {

// Twice the display's digits and more: a product, or a quotient with its guard digits, fits.
__extension__ typedef __int128 Wide;

namespace {

constexpr int kMaxScale = Decimal::kDisplayDigits - 1;
// Digits a quotient is worked out to beyond the display's last place, before its one rounding.
constexpr int kQuotientScale = kMaxScale + 3;

Wide PowerOfTen(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i)
    p *= 10;
  return p;
}

int DigitCount(Wide magnitude) {
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

class DecimalArithmetic {
 public:
  // The exact value mantissa / 10^scale rounded once to what the display shows.
  static std::optional<Decimal> Fit(Wide mantissa, int scale) {
    const bool negative = mantissa < 0;
    Wide magnitude = negative ? -mantissa : mantissa;
    // The display holds ten digits, the 0 before a point among them.
    int drop = std::max(DigitCount(magnitude) - Decimal::kDisplayDigits, scale - kMaxScale);
    if (drop > 0) {
      if (drop > scale)
        return std::nullopt;  // the whole part alone needs more than ten digits
      const Wide unit = PowerOfTen(drop);
      const Wide rest = magnitude % unit;
      magnitude /= unit;
      if (2 * rest >= unit)
        ++magnitude;
      scale -= drop;
      // 9.999999999 rounded up gains a digit; its last is a 0 that the fraction can lose.
      if (DigitCount(magnitude) > Decimal::kDisplayDigits) {
        if (scale == 0)
          return std::nullopt;
        magnitude /= 10;
        --scale;
      }
    }
    while (scale > 0 && magnitude % 10 == 0) {
      magnitude /= 10;
      --scale;
    }
    if (magnitude == 0)
      scale = 0;
    const auto held = static_cast<std::int64_t>(magnitude);
    return Decimal(negative ? -held : held, scale);
  }

  static Wide Aligned(const Decimal& d, int scale) {
    return static_cast<Wide>(d.mantissa_) * PowerOfTen(scale - d.scale_);
  }
};

std::optional<Decimal> Decimal::Of(std::int64_t mantissa, int scale) {
  if (scale < 0)
    return std::nullopt;
  return DecimalArithmetic::Fit(mantissa, scale);
}

std::optional<Decimal> Decimal::Parse(const std::string& text) {
  std::string_view rest = text;
  const bool negative = rest.starts_with('-');
  if (negative)
    rest.remove_prefix(1);
  Wide mantissa = 0;
  int scale = 0;
  bool point = false;
  int digits = 0;
  for (const char c : rest) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      // Digits past what any display holds only round; keep the arithmetic in range.
      if (digits > 2 * kDisplayDigits)
        return std::nullopt;
      mantissa = mantissa * 10 + (c - '0');
      ++digits;
      if (point)
        ++scale;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0)
    return std::nullopt;
  return DecimalArithmetic::Fit(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::Negated() const {
  return Decimal(-mantissa_, scale_);
}

std::string Decimal::ToText() const {
  std::string digits = std::to_string(std::llabs(mantissa_));
  if (scale_ > 0) {
    if (static_cast<int>(digits.size()) <= scale_)
      digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  }
  return mantissa_ < 0 ? "-" + digits : digits;
}

std::optional<Decimal> Add(const Decimal& a, const Decimal& b) {
  const int scale = std::max(a.scale(), b.scale());
  return DecimalArithmetic::Fit(
      DecimalArithmetic::Aligned(a, scale) + DecimalArithmetic::Aligned(b, scale), scale);
}

std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b) {
  return Add(a, b.Negated());
}

std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b) {
  return DecimalArithmetic::Fit(static_cast<Wide>(a.mantissa()) * b.mantissa(),
                                a.scale() + b.scale());
}

std::optional<Decimal> Divide(const Decimal& a, const Decimal& b) {
  if (b.IsZero())
    return std::nullopt;
  // a / b = (ma * 10^sb) / (mb * 10^sa), worked out to kQuotientScale places; a remainder left
  // over becomes one more digit, so a quotient just above a half never rounds as a half.
  const Wide numerator = static_cast<Wide>(a.mantissa()) * PowerOfTen(b.scale() + kQuotientScale);
  const Wide denominator = static_cast<Wide>(b.mantissa()) * PowerOfTen(a.scale());
  Wide quotient = numerator / denominator;
  const bool inexact = numerator % denominator != 0;
  quotient *= 10;
  if (inexact)
    quotient += (numerator < 0) != (denominator < 0) ? -1 : 1;
  return DecimalArithmetic::Fit(quotient, kQuotientScale + 1);
}

}  // namespace ql
