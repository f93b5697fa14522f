/*
 * Runs RunButtonBar on scripted keys and mouse events and checks what it drew, which screens it
 * opened and how it ended. True means the user quit, false that they left by Continue. The
 * fixture's actions only append the button's number to acted_, so that list holds the opened
 * screens in order; Quit and Continue show up in the result alone. Selection starts on Continue,
 * and Selected reads it back from the last presented frame. Input is queued before the call and
 * must end with something that leaves the bar.
 */
#include "presentation/button_bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

using namespace key;
constexpr std::uint8_t kSelectedAttr = MakeAttr(0, 2);  // black on green

// Button numbers count from 1 in bar order, so the matching element of a ButtonBar is at number -
// 1. The int aliases compare directly with the entries of acted_ and the result of Selected.
constexpr int kHelp = kHelpButton, kQuit = kQuitButton, kUtilities = kUtilitiesButton,
              kExplanation = kExplanationButton, kContinue = kContinueButton;

// The bar of the default texts: captions centred in 12, hotkeys H, Q, U, E, C.
ButtonBar DefaultBar(bool help, bool utilities, bool explanation) {
  ScreenTexts texts;
  SetDefaultTexts(texts);
  // Visibility is set for three buttons only. Quit and Continue stay as built, and the tests rely
  // on both being shown, so there is a way out of the bar.
  ButtonBar bar = BuildButtonBar(texts, 0);
  bar[kHelp - 1].visible = help;
  bar[kUtilities - 1].visible = utilities;
  bar[kExplanation - 1].visible = explanation;
  return bar;
}

class ButtonBarTest : public ::testing::Test, public testing::ScreenFixture {
 protected:
  ButtonBarLook look_{"Arrow Key, Space or Mouse to move.  Enter, Letter or Mouse Button to select",
                      "If you quit, unanswered questions will score as wrong.",
                      "Enter 1 to continue Test or 0 to quit."};
  ButtonBarActions actions_;
  std::vector<int> acted_;  // the screens opened, in order

  ButtonBarTest() {
    actions_.help = [this] { acted_.push_back(kHelp); };
    actions_.utilities = [this] { acted_.push_back(kUtilities); };
    actions_.explanation = [this] { acted_.push_back(kExplanation); };
  }
  bool Run(const ButtonBar& bar) { return RunButtonBar(tk, bar, look_, actions_); }
  // The button shown selected in the last presented frame, 0 for none.
  int Selected(const ButtonBar& bar) const {
    // The cell tested must not hold the hotkey letter: on a selected button that letter is drawn
    // as MakeAttr(15, 2) and would not equal kSelectedAttr. The second cell avoids it for the
    // default captions.
    for (int n = 1; n <= kBarButtons; ++n)
      if (AttrAt(bar[n - 1].column + 1, 22) == kSelectedAttr)
        return n;
    return 0;
  }
};

TEST_F(ButtonBarTest, DrawsVisibleButtonsWithHotkeysAndContinueSelected) {
  const ButtonBar bar = DefaultBar(false, true, false);
  display.Key(kEnter);
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(TextAt(20, 22, 12), "    Quit    ");
  EXPECT_EQ(AttrAt(21, 22), MakeAttr(8, 7));
  EXPECT_EQ(AttrAt(24, 22), MakeAttr(15, 7)) << "hotkey Q in white";
  EXPECT_EQ(TextAt(5, 22, 12), std::string(12, ' ')) << "Help is not offered";
  EXPECT_EQ(AttrAt(5, 22), MakeAttr(1, 1));
  EXPECT_EQ(Selected(bar), kContinue);
  // Continue starts at column 65 and its 8 letters are centred in 12, leaving 2 blanks before the
  // C at 67.
  EXPECT_EQ(AttrAt(67, 22), MakeAttr(15, 2)) << "selected hotkey in white on green";
  EXPECT_EQ(TextAt(3, 25, 10), "Arrow Key,");
  EXPECT_EQ(AttrAt(1, 25), MakeAttr(15, 4));
}

// At every wait the hidden cursor stands on the selected button's first cell, and the focus
// names it by its caption.
TEST_F(ButtonBarTest, TheHiddenCursorFollowsTheSelectedButton) {
  const ButtonBar bar = DefaultBar(true, true, false);
  tk.CursorOff();
  // The c is read while Help is still selected and leaves without another wait, so there are four
  // cursor positions and the last focus is Help.
  display.Key(kRight).Key(kRight).Key(kLeft).Keys("c");
  EXPECT_FALSE(Run(bar));
  std::vector<int> columns;
  for (const Cursor& cursor : display.Cursors()) {
    EXPECT_TRUE(cursor.hidden);
    EXPECT_EQ(cursor.row, 22);
    columns.push_back(cursor.col);
  }
  // Continue, Help (wrapping past the end), Quit, Help.
  const std::vector<int> expected = {bar[kContinue - 1].column, bar[kHelp - 1].column,
                                     bar[kQuit - 1].column, bar[kHelp - 1].column};
  EXPECT_EQ(columns, expected);
  EXPECT_EQ(display.LastNotes().focus.name, "Help");
}

// One walk of the selection from Continue, with the buttons that are visible during it.
struct StepCase {
  bool help, utilities, explanation;
  std::vector<std::uint8_t> keys;
  int selected;
};

class ButtonSteps : public ButtonBarTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ButtonSteps, StepsPassOverHiddenButtons) {
  const StepCase& c = GetParam();
  const ButtonBar bar = DefaultBar(c.help, c.utilities, c.explanation);
  for (std::uint8_t key : c.keys)
    display.Key(key);
  display.Key('c');  // read on the frame the steps left, then leaves by Continue
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(Selected(bar), c.selected);
}

// Stepping wraps at both ends and skips hidden buttons. With Utilities hidden, three times Right
// goes Continue, Help, Quit, Explanation; with Explanation hidden too, the third step reaches
// Continue. When just Quit and Continue are left, a step either way swaps between them.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonSteps,
    ::testing::Values(StepCase{true, true, true, {kRight}, kHelp},
                      StepCase{false, true, true, {' '}, kQuit},
                      StepCase{true, true, true, {kRight, kLeft}, kContinue},
                      StepCase{true, true, true, {kRight, kLeft, kLeft}, kExplanation},
                      StepCase{true, false, true, {kRight, kRight, kRight}, kExplanation},
                      StepCase{true, false, false, {kRight, kRight, kRight}, kContinue},
                      StepCase{false, false, false, {kMouseDown, kMouseRight}, kContinue},
                      StepCase{false, false, false, {kMouseUp, 200}, kContinue},
                      StepCase{false, false, false, {kMouseLeft}, kQuit}));

TEST_F(ButtonBarTest, HotkeysActInEitherCaseOnlyForVisibleButtons) {
  const ButtonBar bar = DefaultBar(false, true, false);
  // Help and Explanation are hidden, so h and e do nothing in either case, like the unassigned
  // keys; only u and U are recorded.
  display.Keys("hHeEzx").Key(kF1).Key(kEsc).Keys("uU").Key('c');
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(acted_, (std::vector<int>{kUtilities, kUtilities}));
}

TEST_F(ButtonBarTest, HotkeySelectsBeforeActing) {
  ButtonBar bar = DefaultBar(true, true, true);
  display.Key('e').Key(kEnter).Key('C');
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(acted_, (std::vector<int>{kExplanation, kExplanation}))
      << "Enter acts on the button the hotkey selected";
}

TEST_F(ButtonBarTest, ACaptionWithoutCapitalsHasNoHotkeyButStillWorksByKeys) {
  ButtonBar bar = DefaultBar(true, false, false);
  bar[kHelp - 1] = {5, 22, "    help    ", true, ' ', 0};
  // Were h to act, it would select Help, Right would move on to Quit, and Enter would end the bar
  // with true. Ignored, it leaves Right to wrap from Continue to Help.
  display.Keys("h").Key(kRight).Key(kEnter).Key('C');
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(acted_, (std::vector<int>{kHelp}));
}

TEST_F(ButtonBarTest, SelectionSurvivesTheScreensItOpens) {
  const ButtonBar bar = DefaultBar(true, false, false);
  // The second Enter opens Help again because the selection is still there. Left then wraps back
  // to Continue, where the last Enter leaves.
  display.Key(kRight).Key(kEnter).Key(kEnter).Key(kLeft).Key(kEnter);
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(acted_, (std::vector<int>{kHelp, kHelp}));
}

TEST_F(ButtonBarTest, MissingScreensReturnToTheBar) {
  const ButtonBar bar = DefaultBar(true, true, false);
  // Clears the handlers. Calling an empty std::function throws, so the bar has to test each one
  // before using it.
  actions_ = {};
  display.Key('h').Key('u').Key('c');
  EXPECT_FALSE(Run(bar));
}

TEST_F(ButtonBarTest, QuitEndsAtOnceWhenNoConfirmationIsDue) {
  display.Key('q');
  EXPECT_TRUE(Run(DefaultBar(false, false, false)));
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(ButtonBarTest, QuitAsksWhenResultsAreRecordedAndOnlyZeroQuits) {
  actions_.confirmQuit = true;
  const ButtonBar bar = DefaultBar(false, false, false);
  // The window ignores x, 2 and Esc, and 1 closes it with Quit still selected. The Enter that
  // follows therefore asks a second time, and 0 answers that.
  display.Key('q').Keys("x2").Key(kEsc).Key('1');
  display.Key(kEnter).Key('0');
  EXPECT_TRUE(Run(bar));
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(ButtonBarTest, DecliningToQuitGoesBackWithQuitSelected) {
  actions_.confirmQuit = true;
  const ButtonBar bar = DefaultBar(false, false, false);
  display.Key('q').Key('1').Key('c');
  EXPECT_FALSE(Run(bar));
  EXPECT_EQ(Selected(bar), kQuit) << "the frame 'c' was read on";
  EXPECT_EQ(display.LastFrame().At(8, 14).ch, ' ') << "the quit window is closed";
}

TEST_F(ButtonBarTest, QuitWindowLayout) {
  actions_.confirmQuit = true;
  display.Key('q').Key('0');
  Run(DefaultBar(false, false, false));
  // The last frame shown is the one the quit question waited on.
  EXPECT_EQ(display.LastFrame().At(8, 14).ch, 201);
  EXPECT_EQ(display.LastFrame().At(72, 17).ch, 188);
  const std::string warning = "If you quit, unanswered questions will score as wrong.";
  // The window spans columns 8 to 72, which is 65 wide. The 54-character warning gets (65 - 54) /
  // 2 = 5 cells of margin and starts at column 13.
  EXPECT_EQ(
      TextAt(8 + (65 - static_cast<int>(warning.size())) / 2, 15, static_cast<int>(warning.size())),
      warning);
  EXPECT_EQ(AttrAt(20, 16), MakeAttr(14, 1));
}

TEST_F(ButtonBarTest, ClickOnAButtonActsOnIt) {
  const ButtonBar bar = DefaultBar(true, true, false);
  // The third click lands on Quit, and as confirmQuit is not set it ends the bar at once.
  display.Click(38, 22).Click(8, 22).Click(23, 22);
  EXPECT_TRUE(Run(bar));
  EXPECT_EQ(acted_, (std::vector<int>{kUtilities, kHelp}));
}

TEST_F(ButtonBarTest, APressOffTheButtonsActsAlikeWithOrWithoutTheMotionReportBeforeIt) {
  for (const bool motion : {false, true}) {
    // acted_ belongs to the fixture and outlives a pass, so the first pass's entry must go before
    // the second is checked.
    acted_.clear();
    display.Click(38, 22);  // Utilities
    if (motion)
      display.MoveMouse(52, 21);
    // One row up from the click steps back to Quit, and the press off the buttons acts on it.
    display.Push({.kind = InputEvent::Kind::MousePress, .col = 52, .row = 21})
        .Push({.kind = InputEvent::Kind::MouseRelease, .col = 52, .row = 21});
    EXPECT_TRUE(Run(DefaultBar(true, true, false))) << (motion ? "with" : "without") << " motion";
    EXPECT_EQ(acted_, (std::vector<int>{kUtilities}));
  }
}

TEST_F(ButtonBarTest, ClickOffTheButtonsActsOnTheSelectedOne) {
  const ButtonBar bar = DefaultBar(true, false, false);
  // The hidden button does not take the click, so it falls to Continue, the initial selection, and
  // the result is false.
  display.Click(52, 22);  // where the hidden Explanation button would be
  EXPECT_FALSE(Run(bar));
}

}  // namespace
}  // namespace ql
