#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/toolkit.hpp"

namespace ql {

struct RunContext;

// What one button of the bar shows and whether it is offered.
struct BarButton {
  int column = 0;
  int row = 22;
  std::string_view caption;
  bool visible = false;
  char hotkey = ' ';       // blank: none
  int hotkeyPosition = 0;  // 1-based within the caption, 0: none
};

// Buttons 1 Help, 2 Quit, 3 Utilities, 4 Explanation, 5 Continue.
enum class BarChoice { Help = 1, Quit = 2, Utilities = 3, Explanation = 4, Continue = 5 };
inline constexpr int kBarButtons = 5;
using BarButtons = std::array<BarButton, kBarButtons>;

struct ButtonBarLook {
  std::string_view buttonKeys;   // txtButtonKeys
  std::string_view quitWarning;  // txtQuitWarning
  std::string_view quitPrompt;   // txtQuitPrompt
};

// What the bar does besides drawing itself. An empty action leaves the bar as it is.
struct ButtonBarActions {
  std::function<void()> help;
  std::function<void()> utilities;
  std::function<void()> explanation;
  // Quit asks "0 or 1" first only when this holds: a question has been presented and results
  // are recorded.
  bool confirmQuit = false;
};

// Draws the bar on rows 22 and 25 with `selected` highlighted.
void DrawButtonBar(Toolkit& tk, const BarButtons& buttons, std::string_view buttonKeys,
                   int selected);
// The button reached from `selected` by a step of +1 or -1 over the visible ones.
int StepButton(const BarButtons& buttons, int selected, int step);

// Keeps the taker in the bar until Continue or Quit; true when Quit was chosen.
bool RunButtonBar(Toolkit& tk, const BarButtons& buttons, const ButtonBarLook& look,
                  const ButtonBarActions& actions);

// The bar of the running test: its buttons and texts, Help, Utilities and Explanation behind
// them, and the quit question when results are recorded and a question has been presented.
void RunButtonBar(RunContext& ctx, bool& quit);

}  // namespace ql
