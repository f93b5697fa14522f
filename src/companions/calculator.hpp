#pragma once

#include <optional>
#include <string>

#include "companions/decimal.hpp"
#include "platform/toolkit.hpp"

namespace ql {

// What the calculator's buttons do.
enum class CalcButton {
  kDigit0,
  kDigit1,
  kDigit2,
  kDigit3,
  kDigit4,
  kDigit5,
  kDigit6,
  kDigit7,
  kDigit8,
  kDigit9,
  kPoint,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kEquals,
  kPercent,
  kSign,
  kClear,       // everything but the memory
  kClearEntry,  // the number being typed
  kBackspace,   // its last digit
  kMemoryAdd,
  kMemorySubtract,
  kMemoryRecall,
  kMemoryClear,
};

// A pocket calculator's working: the number typed or shown, the operation waiting for its
// second number, the memory, and the error that only Clear ends. Operations chain as on a
// pocket calculator (12 + 3 x 2 = 30); an operator typed after another replaces it.
// Percent: a + b % is a plus b per cent of a (so is -), a x b % is b per cent of a, a / b %
// is a / b in per cent, b % alone is b / 100.
class Calculator {
 public:
  void Press(CalcButton button);

  // The display: the number as typed (a point typed last shows, "0."), or the result; "E"
  // after an overflow or a division by zero.
  std::string Display() const;
  bool Error() const { return error_; }
  bool MemoryHeld() const { return !memory_.IsZero(); }

 private:
  enum class Operation { kNone, kAdd, kSubtract, kMultiply, kDivide };

  void Digit(char digit);
  void Point();
  void Operator(Operation operation);
  void Equals();
  void Percent();
  Decimal Shown() const;
  void Show(std::optional<Decimal> value);
  static std::optional<Decimal> Apply(Operation operation, const Decimal& a, const Decimal& b);

  std::string entry_;  // digits typed, with a "-" and a "." as typed; empty: none being typed
  Decimal value_;      // the number shown when nothing is being typed
  Decimal left_;       // the first number of the waiting operation
  Operation pending_ = Operation::kNone;
  Decimal memory_;
  bool error_ = false;
};

// The calculator in its window, by keys and mouse, until Esc.
void RunCalculator(Toolkit& tk);

}  // namespace ql
