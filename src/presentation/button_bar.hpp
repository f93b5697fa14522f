#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "core/screen_texts.hpp"
#include "platform/toolkit.hpp"

namespace ql {

struct RunContext;

inline constexpr int kBarButtons = static_cast<int>(std::tuple_size_v<ButtonBar>);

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
void DrawButtonBar(Toolkit& tk, const ButtonBar& buttons, std::string_view buttonKeys,
                   int selected);
// The button reached from `selected` by a step of +1 or -1 over the visible ones.
int StepButton(const ButtonBar& buttons, int selected, int step);

// Keeps the taker in the bar until Continue or Quit; true when Quit was chosen.
bool RunButtonBar(Toolkit& tk, const ButtonBar& buttons, const ButtonBarLook& look,
                  const ButtonBarActions& actions);

// The bar of the running test with its buttons and texts; showExplanation is what the
// Explanation button opens while a question offers one. Quit asks first when results are
// recorded and a question has been presented; quit is set only by Quit.
void RunButtonBar(RunContext& ctx, bool& quit, const std::function<void()>& showExplanation = {});

}  // namespace ql
