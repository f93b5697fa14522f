/*
 * Runs a bar of buttons: it draws them, moves a selection with keys or mouse, and carries out the
 * chosen button until the user continues or quits. One overload works on plain data and callbacks;
 * the other builds these from the run context and passes a quit on to its caller. The selection
 * lives in the loop, and the bar is drawn again after each change to it and each action, since an
 * action may have drawn over it.
 */
#include "presentation/button_bar.hpp"

#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/strings.hpp"
#include "presentation/choice_colours.hpp"
#include "presentation/help_and_utilities.hpp"
#include "presentation/step_keys.hpp"
#include "presentation/text_layout.hpp"

namespace ql {
namespace {

using namespace colour;
constexpr int kBarRow = 22;
constexpr int kHintRow = 25;

// Button numbers count from 1, so n must lie in 1 to kBarButtons; the 0 that the searches below
// return for "none" must not get here.
const ButtonRecord& ButtonOf(const ButtonBar& buttons, int n) {
  return buttons[n - 1];
}

void DrawButton(Toolkit& tk, const ButtonRecord& b, bool selected) {
  const ChoiceColours look = ChoiceLook(tk.ColourFlag(), selected);
  tk.PutText(b.column, b.row, look.fore, look.back, b.caption);
  // The letter is drawn over the caption, so it comes second. Its position counts from 1: column
  // 10 and position 3 put it in column 12, and 0 means no hotkey.
  if (b.hotkeyPosition > 0)
    tk.PutText(b.column + b.hotkeyPosition - 1, b.row, look.hotFore, look.back,
               std::string_view(&b.hotkey, 1));
}

// The visible button whose caption lies under the cell, 0 for none.
int ButtonAt(const ButtonBar& buttons, std::pair<int, int> cell) {
  for (int n = 1; n <= kBarButtons; ++n) {
    const ButtonRecord& b = ButtonOf(buttons, n);
    if (b.visible && cell.second == b.row && cell.first >= b.column &&
        cell.first < b.column + static_cast<int>(b.caption.size()))
      return n;
  }
  return 0;
}

int HotkeyButton(const ButtonBar& buttons, std::uint8_t key) {
  // Only the typed key is raised to a capital, so a hotkey stored in lower case would never match.
  const char letter = UpCase(static_cast<char>(key));
  for (int n = 1; n <= kBarButtons; ++n) {
    const ButtonRecord& b = ButtonOf(buttons, n);
    if (b.visible && b.hotkeyPosition > 0 && b.hotkey == letter)
      return n;
  }
  return 0;
}

bool IsLetter(std::uint8_t key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// The quit question: true for "0" (quit), false for "1" (back to the test).
bool AskQuit(Toolkit& tk, const ButtonBarLook& look) {
  tk.OpenWindow(8, 14, 72, 17, kYellow, kBlue, kDoubleLine);
  tk.PutTextBetween(8, 72, 15, kYellow, kBlue, look.quitWarning);
  tk.PutTextBetween(8, 72, 16, kYellow, kBlue, look.quitPrompt);
  const bool quit = ReadZeroOrOne(tk) == '0';
  // Puts back the cells, cursor and focus from before the question.
  tk.CloseWindow();
  return quit;
}

}  // namespace

void DrawButtonBar(Toolkit& tk, const ButtonBar& buttons, std::string_view buttonKeys,
                   int selected) {
  tk.ClearArea(1, kBarRow, kColumns, kBarRow, kBlue, kBlue);
  tk.ClearArea(1, kHintRow, kColumns, kHintRow, kBlue, kBlue);
  tk.PutText(1, kHintRow, kWhite, kRed, CentredInScreen(buttonKeys));
  for (const ButtonRecord& b : buttons)
    if (b.visible)
      DrawButton(tk, b, false);
  // Drawn a second time, over its unselected look. A hidden button is not drawn and leaves the
  // focus as it was.
  const ButtonRecord& chosen = ButtonOf(buttons, selected);
  if (chosen.visible) {
    DrawButton(tk, chosen, true);
    tk.SetFocus(chosen.column, chosen.row, StripLeading(StripTrailing(chosen.caption)));
  }
}

int StepButton(const ButtonBar& buttons, int selected, int step) {
  // Quit and Continue are always offered, so at most five steps find a visible button; the
  // bound keeps a table with none from looping.
  for (int tries = 0; tries < kBarButtons; ++tries) {
    // Hidden buttons are stepped over: from 2 with step 1 and button 3 hidden, the selection lands
    // on 4.
    selected = WrapStep(selected, step, kBarButtons);
    if (ButtonOf(buttons, selected).visible)
      break;
  }
  return selected;
}

// Returns true to quit and false to continue; the other buttons keep the loop going.
bool RunButtonBar(Toolkit& tk, const ButtonBar& buttons, const ButtonBarLook& look,
                  const ButtonBarActions& actions) {
  int selected = kContinueButton;
  DrawButtonBar(tk, buttons, look.buttonKeys, selected);
  for (;;) {
    // Drops keys typed ahead, for instance while an action ran, so they cannot set off a button.
    // Mouse events already queued in the toolkit are not removed by its own filter.
    tk.FlushKeyboard();
    const std::uint8_t key = tk.ReadKeyCode();
    bool act = false;
    if (const int step = StepOf(key); step != 0) {
      selected = StepButton(buttons, selected, step);
      DrawButtonBar(tk, buttons, look.buttonKeys, selected);
    } else if (key == key::kEnter) {
      act = true;
    } else if (key == key::kLeftButton) {
      // A click on a button acts on it; anywhere else, on the selected one.
      const auto cell = tk.PointerCell();
      if (const int under = cell ? ButtonAt(buttons, *cell) : 0; under != 0) {
        selected = under;
        DrawButtonBar(tk, buttons, look.buttonKeys, selected);
      }
      act = true;
    } else if (IsLetter(key)) {
      // A letter that belongs to no visible button is ignored.
      if (const int n = HotkeyButton(buttons, key); n != 0) {
        selected = n;
        DrawButtonBar(tk, buttons, look.buttonKeys, selected);
        act = true;
      }
    }
    if (!act)
      continue;
    const auto run = [&](const std::function<void()>& action) {
      // A callback may be left empty; calling an empty std::function would throw.
      if (action)
        action();
      DrawButtonBar(tk, buttons, look.buttonKeys, selected);
    };
    switch (selected) {
      case kHelpButton:
        run(actions.help);
        break;
      case kUtilitiesButton:
        run(actions.utilities);
        break;
      case kExplanationButton:
        run(actions.explanation);
        break;
      case kContinueButton:
        return false;
      case kQuitButton:
        // The question is asked only when confirmQuit is set; otherwise Quit ends the loop at
        // once. Answering "1" returns to the bar with Quit still selected.
        if (!actions.confirmQuit || AskQuit(tk, look))
          return true;
        DrawButtonBar(tk, buttons, look.buttonKeys, selected);
        break;
    }
  }
}

void RunButtonBar(RunContext& ctx, bool& quit, const std::function<void()>& showExplanation) {
  const ScreenTexts& texts = ctx.test.texts;
  ButtonBarActions actions;
  actions.help = [&ctx] { ShowHelpTopics(ctx); };
  actions.utilities = [&ctx] { ShowUtilities(ctx); };
  actions.explanation = showExplanation;
  // Quitting needs confirming only when the running number is not 0 and the test records results.
  actions.confirmQuit = ctx.RunningNumber != 0 && ctx.test.flags.RecordResults;
  // The caller's flag is only ever raised here, so it must hold a value before the call; Continue
  // leaves it unchanged.
  if (RunButtonBar(ctx.toolkit, ctx.test.buttonBar,
                   {texts[txtButtonKeys], texts[txtQuitWarning], texts[txtQuitPrompt]}, actions))
    quit = true;
}

}  // namespace ql
