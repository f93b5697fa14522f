// The calculator: decimal arithmetic as a ten-digit pocket calculator shows it, its keys and
// its buttons on the screen.
#include "companions/calculator.hpp"

#include <gtest/gtest.h>

#include "companions/decimal.hpp"
#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;

// What the display shows after keys typed as a taker types them: digits, ".", + - x /, %, "="
// and the letters of the buttons (s sign, c clear); "<" is Backspace, "e" CE, and the memory
// keys are P (M+), N (M-), R (MR), L (MC).
std::string Typed(std::string_view keys) {
  Calculator calculator;
  for (const char k : keys) {
    switch (k) {
      case '<':
        calculator.Press(CalcButton::kBackspace);
        break;
      case 'e':
        calculator.Press(CalcButton::kClearEntry);
        break;
      case 'P':
        calculator.Press(CalcButton::kMemoryAdd);
        break;
      case 'N':
        calculator.Press(CalcButton::kMemorySubtract);
        break;
      case 'R':
        calculator.Press(CalcButton::kMemoryRecall);
        break;
      case 'L':
        calculator.Press(CalcButton::kMemoryClear);
        break;
      case 's':
        calculator.Press(CalcButton::kSign);
        break;
      case 'c':
        calculator.Press(CalcButton::kClear);
        break;
      case '+':
        calculator.Press(CalcButton::kAdd);
        break;
      case '-':
        calculator.Press(CalcButton::kSubtract);
        break;
      case 'x':
        calculator.Press(CalcButton::kMultiply);
        break;
      case '/':
        calculator.Press(CalcButton::kDivide);
        break;
      case '=':
        calculator.Press(CalcButton::kEquals);
        break;
      case '%':
        calculator.Press(CalcButton::kPercent);
        break;
      case '.':
        calculator.Press(CalcButton::kPoint);
        break;
      default:
        calculator.Press(static_cast<CalcButton>(k - '0'));
        break;
    }
  }
  return calculator.Display();
}

struct CalcCase {
  std::string_view keys;
  std::string_view display;
};

TEST(Calculator, ShowsWhatAPocketCalculatorShows) {
  const CalcCase cases[] = {
      {"", "0"},
      {"12+3=", "15"},
      {".1+.2=", "0.3"},
      {"0.1+0.2=", "0.3"},
      {"2/3=", "0.666666667"},
      {"1/3=", "0.333333333"},
      {"10/3=", "3.333333333"},
      {"2/3x3=", "2.000000001"},  // the display's rounding carries on, as on the pocket one
      {"1-0.9=", "0.1"},
      {"0.3-0.1=", "0.2"},
      {"1.1x1.1=", "1.21"},
      {"3-5=", "-2"},
      {"12+3x2=", "30"},  // operations chain, as a pocket calculator's do
      {"12+x3=", "36"},   // a second operator replaces the first
      {"5=", "5"},
      {"1.50+1=", "2.5"},
      {"0.", "0."},
      {".", "0."},
      {"007", "7"},
      {"12345678901", "1234567890"},  // ten digits fill the display
      {"9999999999+1=", "E"},
      {"99999x99999=", "9999800001"},
      {"100000x100000=", "E"},
      {"9999999999x9999999999=", "E"},
      {"1/0=", "E"},
      {"1/0=5+5=", "E"},  // only clear ends the error
      {"1/0=c5+5=", "10"},
      {"0.000000001/10=", "0"},  // below the last place the display has
      {"0.000000005/10=", "0.000000001"},
      {"9999999999.4", "9999999999."},  // a point with no room left takes no digits
      {"4999999999.5x1=", "4999999999"},
      {"0.9999999999", "0.999999999"},
      {"5s", "-5"},
      {"5ss", "5"},
      {"2-5=s", "3"},
      {"s", "0"},
      {"123<", "12"},
      {"123<<<", "0"},
      {"12+34e5=", "17"},
      {"50%", "0.5"},
      {"200+10%", "220"},
      {"200-10%", "180"},
      {"200x10%", "20"},
      {"50/200%", "25"},
      {"5P3PR", "8"},
      {"5P2NR", "3"},
      {"5PLR", "0"},
      {"5Pc7+R=", "12"},  // clear keeps the memory
      {"9999999999P1PR", "E"},
  };
  for (const CalcCase& c : cases)
    EXPECT_EQ(Typed(c.keys), c.display) << "typed \"" << c.keys << "\"";
}

TEST(Decimal, ParsesAndShowsNumbersExactly) {
  const struct {
    std::string_view text;
    std::optional<std::string> shown;
  } cases[] = {
      {"0", "0"},
      {"-0.50", "-0.5"},
      {"123.456", "123.456"},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12345678901", std::nullopt},  // eleven whole digits: the display's E
      {"0.12345678949", "0.123456789"},
      {"0.12345678950", "0.12345679"},
      {"-9.9999999999", "-10"},
  };
  for (const auto& c : cases) {
    const std::optional<Decimal> d = Decimal::Parse(std::string(c.text));
    ASSERT_EQ(d.has_value(), c.shown.has_value()) << c.text;
    if (d) {
      EXPECT_EQ(d->ToText(), *c.shown) << c.text;
    }
  }
}

TEST(Decimal, OperationsRoundOnceHalfAwayFromZero) {
  const auto d = [](const char* text) { return *Decimal::Parse(text); };
  EXPECT_EQ(Divide(d("-2"), d("3"))->ToText(), "-0.666666667");
  EXPECT_EQ(Divide(d("1"), d("8"))->ToText(), "0.125");
  EXPECT_EQ(Divide(d("0.000000015"), d("10"))->ToText(), "0.000000002");
  EXPECT_EQ(Multiply(d("-0.000000005"), d("0.1"))->ToText(), "-0.000000001");
  EXPECT_EQ(Add(d("9999999999"), d("-9999999999"))->ToText(), "0");
  EXPECT_FALSE(Subtract(d("-9999999999"), d("1")));
  EXPECT_FALSE(Divide(d("5"), d("0")));
  EXPECT_EQ(Divide(d("9999999999"), d("0.1")), std::nullopt);
}

// --- The window.

constexpr int kDisplayRow = 7;

std::string DisplayText(const HeadlessRig& rig) {
  const std::string row = rig.TextAt(27, kDisplayRow, 27);
  const std::size_t first = row.find_first_not_of(' ');
  return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
}

TEST(CalculatorScreen, TypedAsATakerTypesThem) {
  HeadlessRig rig;
  rig.display.Keys("12+3").Key(key::kEnter).Keys("0.1+0.2=").Key(key::kEsc);
  RunCalculator(rig.tk);
  EXPECT_EQ(DisplayText(rig), "0.3");
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
}

TEST(CalculatorScreen, ResultOfTheFirstSumShown) {
  HeadlessRig rig;
  rig.display.Keys("12+3").Key(key::kEnter).Key(key::kEsc);
  RunCalculator(rig.tk);
  EXPECT_EQ(DisplayText(rig), "15");
  EXPECT_NE(rig.display.RowText(4).find("Calculator"), std::string::npos);
  EXPECT_NE(rig.display.RowText(25).find("Esc leaves"), std::string::npos);
}

// The buttons by the mouse: 7 x 6 = on the keypad, the memory marked on the display.
TEST(CalculatorScreen, ButtonsClickedWithTheMouse) {
  HeadlessRig rig;
  rig.display
      .Click(29, 12)  // 7
      .Click(48, 14)  // x
      .Click(41, 14)  // 6
      .Click(53, 18)  // =
      .Click(47, 10)  // M+
      .Click(22, 3)   // outside the keypad: nothing
      .Key(key::kEsc);
  RunCalculator(rig.tk);
  EXPECT_EQ(rig.TextAt(50, kDisplayRow, 2), "42");
  EXPECT_EQ(rig.CharAt(28, kDisplayRow), 'M');
}

TEST(CalculatorScreen, ErrorShownAsEAndTheRightButtonLeaves) {
  HeadlessRig rig;
  rig.display.Keys("1/0=").Click(40, 20, MouseButton::Right);
  RunCalculator(rig.tk);
  EXPECT_EQ(DisplayText(rig), "E");
}

}  // namespace
}  // namespace ql
