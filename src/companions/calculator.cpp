/*
 * A pocket calculator: a machine that takes one button at a time, and a window that turns keys and
 * clicks into those buttons. Digits gather as text in entry_; when that is empty the display shows
 * value_, the last result. An operator moves the shown number to left_ and waits in pending_ until
 * a second number is there and another operator, = or % finishes it. A failed calculation sets
 * error_, which locks the buttons until C. The window loop redraws the display, waits for a code,
 * maps it to a button and presses it.
 */
#include "companions/calculator.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "companions/companion_screen.hpp"
#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"

namespace ql {

using namespace colour;

// --- The working.

void Calculator::Press(CalcButton button) {
  // After an error only C does anything; the other buttons leave the E standing.
  if (error_ && button != CalcButton::kClear)
    return;
  switch (button) {
    case CalcButton::kPoint:
      Point();
      break;
    case CalcButton::kAdd:
      Operator(Operation::kAdd);
      break;
    case CalcButton::kSubtract:
      Operator(Operation::kSubtract);
      break;
    case CalcButton::kMultiply:
      Operator(Operation::kMultiply);
      break;
    case CalcButton::kDivide:
      Operator(Operation::kDivide);
      break;
    case CalcButton::kEquals:
      Equals();
      break;
    case CalcButton::kPercent:
      Percent();
      break;
    case CalcButton::kSign:
      // A number being typed has its sign turned in the text, so digits can still follow; a result
      // is negated as a value.
      if (entry_.empty()) {
        value_ = value_.Negated();
      } else if (entry_.starts_with('-')) {
        entry_.erase(0, 1);
      } else {
        entry_.insert(0, 1, '-');
      }
      break;
    case CalcButton::kClear: {
      // C resets everything, the error and the waiting operation included, except the memory,
      // which is carried over the reset.
      const Decimal memory = memory_;
      *this = Calculator();
      memory_ = memory;
      break;
    }
    case CalcButton::kClearEntry:
      // Only the shown number goes; left_ and pending_ stay. So 5 + 3 CE 4 = gives 9.
      entry_.clear();
      value_ = {};
      break;
    case CalcButton::kBackspace:
      // Only typed digits are taken back, never those of a result. When the last one goes, value_
      // shows again: 5 + 3 and a backspace shows 5.
      if (!entry_.empty())
        entry_.pop_back();
      // A sign with no digits left is no number, so it goes with the last digit.
      if (entry_ == "-")
        entry_.clear();
      break;
    case CalcButton::kMemoryAdd:
    case CalcButton::kMemorySubtract: {
      // Read before entry_ is cleared, as Shown depends on it. The waiting operation is not
      // touched: 5 + 3 M+ = still gives 8.
      const Decimal shown = Shown();
      const std::optional<Decimal> sum =
          button == CalcButton::kMemoryAdd ? Add(memory_, shown) : Subtract(memory_, shown);
      // The number stays on the display; the next digit starts a new one.
      entry_.clear();
      value_ = shown;
      // When the sum fails the memory keeps its old value, which C then leaves in place.
      if (sum)
        memory_ = *sum;
      else
        error_ = true;
      break;
    }
    case CalcButton::kMemoryRecall:
      // The typed digits must go, or they would hide the recalled number, since entry_ comes
      // before value_.
      entry_.clear();
      value_ = memory_;
      break;
    case CalcButton::kMemoryClear:
      memory_ = {};
      break;
    default:
      // Relies on the digit buttons having the values 0 to 9, as ButtonForKey does.
      Digit(static_cast<char>('0' + static_cast<int>(button)));
      break;
  }
}

std::string Calculator::Display() const {
  if (error_)
    return "E";
  if (entry_.empty())
    return value_.ToText();
  // Typed text is shown as it stands rather than through Decimal, so a point or zeros just typed,
  // as in "2.0", stay visible.
  std::string shown = entry_;
  // Digits typed as "-.5" or ".5" show the 0 a display puts before the point.
  const std::size_t start = shown.starts_with('-') ? 1 : 0;
  if (shown.size() == start || shown[start] == '.')
    shown.insert(start, 1, '0');
  return shown;
}

void Calculator::Digit(char digit) {
  // Only digits count towards the limit; the sign and the point take no place in it.
  std::size_t digits = 0;
  for (const char c : entry_)
    digits += c >= '0' && c <= '9';
  // The display is full; a leading 0 typed again and again stays one 0.
  if (digits >= Decimal::kDisplayDigits)
    return;
  // The lone 0 gives way to the new digit and a sign before it stays: "-0" and 5 make "-5". "0."
  // is not matched, so 0.5 can be typed.
  if (entry_ == "0" || entry_ == "-0")
    entry_.pop_back();
  entry_ += digit;
}

void Calculator::Point() {
  if (entry_.find('.') != std::string::npos)
    return;
  entry_ += '.';
}

Decimal Calculator::Shown() const {
  // The number the next operation works on: what is being typed, else the last result. An entry
  // without digits counts as zero, as does one that Parse refuses.
  if (entry_.empty())
    return value_;
  std::string digits = entry_;
  if (digits == "-" || digits == "." || digits == "-.")
    return {};
  return Decimal::Parse(digits).value_or(Decimal{});
}

void Calculator::Show(std::optional<Decimal> value) {
  // Emptying the entry makes value_ the shown number and lets the next digit start a new one.
  entry_.clear();
  if (value) {
    value_ = *value;
  } else {
    // Without a value the waiting operation is dropped too, and value_ keeps its old number, so
    // callers check error_ before they use value_.
    error_ = true;
    pending_ = Operation::kNone;
  }
}

std::optional<Decimal> Calculator::Apply(Operation operation, const Decimal& a, const Decimal& b) {
  switch (operation) {
    case Operation::kAdd:
      return Add(a, b);
    case Operation::kSubtract:
      return Subtract(a, b);
    case Operation::kMultiply:
      return Multiply(a, b);
    case Operation::kDivide:
      return Divide(a, b);
    case Operation::kNone:
      break;
  }
  // With no operation the second number is the result.
  return b;
}

void Calculator::Operator(Operation operation) {
  // A second number typed: the waiting operation is done first, so operations chain.
  if (pending_ != Operation::kNone && !entry_.empty())
    Show(Apply(pending_, left_, Shown()));
  else
    Show(Shown());
  if (error_)
    return;
  left_ = value_;
  pending_ = operation;
}

void Calculator::Equals() {
  if (pending_ == Operation::kNone) {
    Show(Shown());
    return;
  }
  const Operation operation = pending_;
  // Cleared first, so a second = only shows the result again. If no second number was typed, the
  // shown one serves: 5 + = gives 10.
  pending_ = Operation::kNone;
  Show(Apply(operation, left_, Shown()));
}

void Calculator::Percent() {
  const Decimal hundred = *Decimal::Of(100);
  const Decimal b = Shown();
  // Like =, the percent key finishes the waiting operation, so pending_ is cleared before any
  // result is shown.
  const Operation operation = pending_;
  pending_ = Operation::kNone;
  switch (operation) {
    case Operation::kNone:
      // 10 % alone gives 0.1.
      Show(Divide(b, hundred));
      break;
    case Operation::kAdd:
    case Operation::kSubtract: {
      // The percentage is taken of the first number: 200 + 10 % makes the share 20 and then 220.
      const std::optional<Decimal> share = Multiply(left_, b);
      Show(share ? Divide(*share, hundred) : std::nullopt);
      // The first Show left the share in value_, which is now the second number; after a failure
      // value_ would be an older number.
      if (!error_)
        Show(Apply(operation, left_, value_));
      break;
    }
    case Operation::kMultiply: {
      // 200 x 10 % gives 2000 / 100 = 20.
      const std::optional<Decimal> product = Multiply(left_, b);
      Show(product ? Divide(*product, hundred) : std::nullopt);
      break;
    }
    case Operation::kDivide: {
      // 50 / 200 % gives 0.25 x 100 = 25.
      const std::optional<Decimal> quotient = Divide(left_, b);
      Show(quotient ? Multiply(*quotient, hundred) : std::nullopt);
      break;
    }
  }
}

// --- The window.

namespace {

constexpr int kLeft = 24, kTop = 4, kRight = 56, kBottom = 22;
constexpr int kDisplayRow = 7, kDisplayLeft = 27, kDisplayRight = 53;
// A step is one more than the width, leaving a blank column between buttons. The five start at
// columns 27, 33, 39, 45 and 51, so the last ends at 55, just inside the frame at 56.
constexpr int kButtonWidth = 5, kButtonStep = 6;
constexpr int kFirstButtonColumn = 27, kFirstButtonRow = 10, kButtonRowStep = 2;

struct ButtonFace {
  std::string_view label;
  CalcButton button;
};

// The keypad as it is drawn, row by row.
constexpr std::array<std::array<ButtonFace, 5>, 5> kKeypad = {{
    {{{"MC", CalcButton::kMemoryClear},
      {"MR", CalcButton::kMemoryRecall},
      {"M-", CalcButton::kMemorySubtract},
      {"M+", CalcButton::kMemoryAdd},
      {"C", CalcButton::kClear}}},
    {{{"7", CalcButton::kDigit7},
      {"8", CalcButton::kDigit8},
      {"9", CalcButton::kDigit9},
      {"/", CalcButton::kDivide},
      {"%", CalcButton::kPercent}}},
    {{{"4", CalcButton::kDigit4},
      {"5", CalcButton::kDigit5},
      {"6", CalcButton::kDigit6},
      {"x", CalcButton::kMultiply},
      {"+/-", CalcButton::kSign}}},
    {{{"1", CalcButton::kDigit1},
      {"2", CalcButton::kDigit2},
      {"3", CalcButton::kDigit3},
      {"-", CalcButton::kSubtract},
      {"<-", CalcButton::kBackspace}}},
    {{{"0", CalcButton::kDigit0},
      {".", CalcButton::kPoint},
      {"CE", CalcButton::kClearEntry},
      {"+", CalcButton::kAdd},
      {"=", CalcButton::kEquals}}},
}};

int ButtonColumn(std::size_t column) {
  return kFirstButtonColumn + static_cast<int>(column) * kButtonStep;
}
int ButtonRow(std::size_t row) {
  return kFirstButtonRow + static_cast<int>(row) * kButtonRowStep;
}

// The button under a cell of the screen, if any.
std::optional<CalcButton> ButtonAt(int col, int row) {
  // The cells tested are those DrawKeypad paints: the first button covers columns 27 to 31, and a
  // click on column 32 or on a row between buttons hits nothing.
  for (std::size_t r = 0; r < kKeypad.size(); ++r)
    for (std::size_t c = 0; c < kKeypad[r].size(); ++c)
      if (row == ButtonRow(r) && col >= ButtonColumn(c) && col < ButtonColumn(c) + kButtonWidth)
        return kKeypad[r][c].button;
  return std::nullopt;
}

// The button a key stands for: the characters on the buttons and what a keyboard's number pad
// types, Enter for =, Del for CE, F5 to F8 for the memory.
std::optional<CalcButton> ButtonForKey(std::uint8_t k) {
  if (k >= '0' && k <= '9')
    return static_cast<CalcButton>(k - '0');
  switch (k) {
    case '.':
    case ',':
      return CalcButton::kPoint;
    case '+':
      return CalcButton::kAdd;
    case '-':
      return CalcButton::kSubtract;
    case '*':
    case 'x':
    case 'X':
      return CalcButton::kMultiply;
    case '/':
      return CalcButton::kDivide;
    case '=':
    case key::kEnter:
      return CalcButton::kEquals;
    case '%':
      return CalcButton::kPercent;
    case 's':
    case 'S':
      return CalcButton::kSign;
    case 'c':
    case 'C':
      return CalcButton::kClear;
    case key::kDel:
      return CalcButton::kClearEntry;
    case key::kBackspace:
      return CalcButton::kBackspace;
    case key::kF5:
      return CalcButton::kMemoryClear;
    case key::kF6:
      return CalcButton::kMemoryRecall;
    case key::kF7:
      return CalcButton::kMemorySubtract;
    case key::kF8:
      return CalcButton::kMemoryAdd;
    default:
      return std::nullopt;
  }
}

void DrawKeypad(Toolkit& tk) {
  for (std::size_t r = 0; r < kKeypad.size(); ++r)
    for (std::size_t c = 0; c < kKeypad[r].size(); ++c) {
      const int col = ButtonColumn(c);
      // The face is filled over its whole width first, as a label is shorter than the button.
      tk.ClearArea(col, ButtonRow(r), col + kButtonWidth - 1, ButtonRow(r), kBlack, kCyan);
      tk.PutTextBetween(col, col + kButtonWidth - 1, ButtonRow(r), kBlack, kCyan,
                        kKeypad[r][c].label);
    }
}

// The keypad's place of a button: its row and column.
std::pair<std::size_t, std::size_t> PlaceOf(CalcButton button) {
  for (std::size_t r = 0; r < kKeypad.size(); ++r)
    for (std::size_t c = 0; c < kKeypad[r].size(); ++c)
      if (kKeypad[r][c].button == button)
        return {r, c};
  // The buttons that keys and clicks give are all on the keypad, so the search finds them before
  // this.
  return {0, 0};
}

// The display as it reads: the memory's M, then the number.
std::string DisplayInWords(const Calculator& calculator) {
  return (calculator.MemoryHeld() ? "M  " : "") + calculator.Display();
}

// The focus: the button pressed last, named by its label and the display it gave ("=  15"),
// or before any the display itself. The display is said only through it, so a reader hears
// each key and its result once.
void ShowFocus(Toolkit& tk, const Calculator& calculator, std::optional<CalcButton> pressed) {
  if (!pressed) {
    tk.SetFocus(kDisplayLeft, kDisplayRow, DisplayInWords(calculator));
    return;
  }
  const auto [r, c] = PlaceOf(*pressed);
  tk.SetFocus(ButtonColumn(c), ButtonRow(r),
              std::string(kKeypad[r][c].label) + "  " + DisplayInWords(calculator));
}

void DrawDisplay(Toolkit& tk, const Calculator& calculator) {
  // The whole row is cleared first, or a shorter number would leave digits of the longer one
  // before it.
  tk.ClearArea(kDisplayLeft, kDisplayRow, kDisplayRight, kDisplayRow, kBlack, kLightGrey);
  if (calculator.MemoryHeld())
    tk.PutText(kDisplayLeft + 1, kDisplayRow, kBlack, kLightGrey, "M");
  const std::string shown = calculator.Display();
  // Set to the right: "15" starts at column 50, and the last character stands at column 51
  // whatever the length.
  tk.PutText(kDisplayRight - 1 - static_cast<int>(shown.size()), kDisplayRow, kBlack, kLightGrey,
             shown);
}

}  // namespace

void RunCalculator(Toolkit& tk) {
  ShowBackdrop(tk, "Calculator");
  tk.OpenWindow(kLeft, kTop, kRight, kBottom, kWhite, kBlue, kWindowStyle);
  tk.PutTextBetween(kLeft, kRight, kTop, kYellow, kBlue, " Calculator ");
  tk.DrawFrame(kDisplayLeft - 1, kDisplayRow - 1, kDisplayRight + 1, kDisplayRow + 1, kWhite, kBlue,
               kSingleLine);
  DrawKeypad(tk);
  tk.PutTextBetween(kLeft, kRight, kBottom - 2, kLightCyan, kBlue, "S +/-  C clear  Del CE");
  tk.PutTextBetween(kLeft, kRight, kBottom - 1, kLightCyan, kBlue, "F5 MC F6 MR F7 M- F8 M+");
  ShowKeyHint(tk, "Type the numbers or click the buttons.  Esc leaves.");
  tk.MarkPicture(kDisplayLeft, kDisplayRow, kDisplayRight, kDisplayRow, "");
  Calculator calculator;
  std::optional<CalcButton> pressed;
  for (;;) {
    DrawDisplay(tk, calculator);
    ShowFocus(tk, calculator, pressed);
    const std::uint8_t k = tk.ReadKeyCode();
    std::optional<CalcButton> button;
    // Mouse codes are told apart before keys are looked up, so that a click is not read as a typed
    // character.
    if (tk.LastCodeFromMouse()) {
      if (k == key::kRightButton)
        break;
      // There may be no pointer cell; then, as with a click beside the buttons, nothing is
      // pressed.
      if (k == key::kLeftButton && tk.PointerCell())
        button = ButtonAt(tk.PointerCell()->first, tk.PointerCell()->second);
    } else if (k == key::kEsc) {
      break;
    } else {
      button = ButtonForKey(k);
    }
    // A key without a button changes nothing, and the focus stays on the button pressed last.
    if (button) {
      calculator.Press(*button);
      pressed = button;
    }
  }
  tk.CloseWindow();
}

}  // namespace ql
