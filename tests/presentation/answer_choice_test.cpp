/*
 * Runs ChooseAnswer against a scripted display: a test queues keys or clicks, then makes the call,
 * which reads them until an answer is picked. The result is a 1-based answer number, while
 * Highlighted, TextAt and AttrAt read the last frame shown. The two can differ, because a letter
 * picks an answer without moving the highlight. ChoiceName, which names a label for screen
 * readers, is tested on plain data without a display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "presentation/question_screen.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

using namespace key;
constexpr std::uint8_t kLabelAttr = MakeAttr(8, 7);    // dark grey on light grey
constexpr std::uint8_t kCurrentAttr = MakeAttr(0, 2);  // black on green

class AnswerChoice : public ::testing::Test, public testing::ScreenFixture {
 protected:
  AnswerChoice() {
    ScreenTexts texts;
    SetDefaultTexts(texts);
    look_.labels = BuildAnswerLabels(texts, kLetterLabelBase);
    look_.choose = "Choose";
    look_.choiceKeys =
        "Arrow Key, Space or Mouse to move.  Enter, Letter or Mouse Button to select";
  }
  int Choose(int count, std::function<void()> showMore = {}) {
    return ChooseAnswer(tk, look_, count, showMore);
  }
  // The label highlighted in the last shown frame, 0 for none.
  int Highlighted() const {
    // Checks the first cell of all kMaxChoices labels, not just the offered ones. Labels stand 12
    // columns apart from column 8, so answer 3 is looked for at 32.
    int found = 0;
    for (int n = 1; n <= kMaxChoices; ++n)
      if (AttrAt(look_.labels[n - 1].column, 22) == kCurrentAttr)
        found = n;
    return found;
  }

  AnswerChoiceLook look_;
};

TEST_F(AnswerChoice, DrawsPromptLabelsAndKeyHint) {
  display.Key(kEnter);
  EXPECT_EQ(Choose(4), 1);
  EXPECT_EQ(TextAt(1, 22, 6), "Choose");
  EXPECT_EQ(TextAt(8, 22, 10), " Answer A ");
  EXPECT_EQ(TextAt(44, 22, 10), " Answer D ");
  EXPECT_EQ(AttrAt(20, 22), kLabelAttr);
  EXPECT_EQ(TextAt(56, 22, 10), std::string(10, ' ')) << "no fifth label for four choices";
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(TextAt(3, 25, 10), "Arrow Key,");
  EXPECT_EQ(AttrAt(1, 25), MakeAttr(14, 4));
  EXPECT_EQ(AttrAt(80, 25), MakeAttr(14, 4));
}

// Screen readers that follow the terminal take the cursor's place as the focus: at every wait
// the hidden cursor stands on the first cell of the highlighted label, and the label is named
// with its line of the question.
TEST_F(AnswerChoice, TheHiddenCursorFollowsTheHighlightedLabel) {
  const std::vector<std::string> text = {"Which planet is closest to the Sun?", "", "    A. Venus",
                                         "    B. Mercury", "   (C) Mars"};
  tk.CursorOff();
  // Five keys mean five waits and so five cursor positions: answers 1, 2, 3, 2, 1 at columns 8,
  // 20, 32, 20, 8. Enter ends the call without a further wait.
  display.Key(kRight).Key(kRight).Key(kLeft).Key(kLeft).Key(kEnter);
  EXPECT_EQ(ChooseAnswer(tk, look_, 3, {}, text), 1);
  std::vector<int> columns;
  for (const Cursor& cursor : display.Cursors()) {
    EXPECT_TRUE(cursor.hidden);
    EXPECT_EQ(cursor.row, 22);
    columns.push_back(cursor.col);
  }
  EXPECT_EQ(columns, (std::vector<int>{8, 20, 32, 20, 8}));
  EXPECT_EQ(display.LastNotes().focus.name, "Answer A: Venus");
}

TEST(ChoiceNames, TheLabelAndTheLineThatStartsWithItsCharacter) {
  const AnswerLabel b{.column = 20, .row = 22, .label = " Answer B "};
  const AnswerLabel two{.column = 20, .row = 22, .label = " Answer 2 "};
  const std::vector<std::string> marks = {"A. one", "b) two", "(C) three"};
  // Blanks around the label are trimmed and case is ignored, so " Answer B " finds "b) two".
  // Without a matching line the trimmed label alone is the name.
  EXPECT_EQ(ChoiceName(b, marks), "Answer B: two");
  EXPECT_EQ(ChoiceName(two, std::vector<std::string>{"1 first", "2: second "}), "Answer 2: second");
  EXPECT_EQ(ChoiceName(b, std::vector<std::string>{"Both are right", "Bx"}), "Answer B")
      << "a word that starts with the letter is not its choice";
  EXPECT_EQ(ChoiceName(b, {}), "Answer B");
}

TEST_F(AnswerChoice, ShortChooseTextIsRightAligned) {
  look_.choose = "Go";
  display.Key(kEnter);
  Choose(2);
  EXPECT_EQ(TextAt(1, 22, 6), "    Go");
}

// One walk of the highlight, which starts at answer 1. Enter picks what is highlighted, so chosen
// is both the expected result and the expected highlight.
struct StepCase {
  int count;
  std::vector<std::uint8_t> keys;  // before Enter
  int chosen;
};

class AnswerSteps : public AnswerChoice, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AnswerSteps, StepsWrapAroundTheChoices) {
  for (std::uint8_t key : GetParam().keys)
    display.Key(key);
  display.Key(kEnter);
  EXPECT_EQ(Choose(GetParam().count), GetParam().chosen);
  EXPECT_EQ(Highlighted(), GetParam().chosen);
}

// Space, Down, Left with four choices goes 1, 2, 3, 2; kMouseUp, kMouseLeft with three goes 1, 3,
// 2. None of the keys in the last row moves the highlight, and kF1 has an empty showMore there.
INSTANTIATE_TEST_SUITE_P(Keys, AnswerSteps,
                         ::testing::Values(StepCase{4, {kLeft}, 4}, StepCase{4, {kUp}, 4},
                                           StepCase{4, {kRight, kRight, kRight}, 4},
                                           StepCase{4, {kRight, kRight, kRight, kRight}, 1},
                                           StepCase{4, {' ', kDown, kLeft}, 2},
                                           StepCase{3, {kMouseUp, kMouseLeft}, 2},
                                           StepCase{3, {kMouseDown, kMouseRight}, 3},
                                           StepCase{1, {kRight, kLeft}, 1},
                                           StepCase{2, {kEsc, kRightButton, 'x', kF1}, 1}));

TEST_F(AnswerChoice, LettersAndDigitsChooseAtOnceWithoutMovingTheHighlight) {
  // Right moves the highlight to 2; C is then read on that frame and returns 3 at once.
  display.Key(kRight).Key('C');
  EXPECT_EQ(Choose(4), 3);
  EXPECT_EQ(Highlighted(), 2);
}

TEST_F(AnswerChoice, EitherCaseAndDigitsWork) {
  for (auto [key, chosen] :
       std::vector<std::pair<char, int>>{{'a', 1}, {'f', 6}, {'E', 5}, {'2', 2}, {'6', 6}}) {
    display.Key(static_cast<std::uint8_t>(key));
    EXPECT_EQ(Choose(6), chosen) << key;
  }
}

TEST_F(AnswerChoice, LettersBeyondTheChoicesAreIgnored) {
  // Had any of these been accepted, the call would have returned before reaching c.
  display.Keys("Dd4fF6").Key('c');
  EXPECT_EQ(Choose(3), 3);
}

TEST_F(AnswerChoice, OneChoiceTakesOnlyItsOwnLetter) {
  display.Keys("B2").Key(kRight).Key('a');
  EXPECT_EQ(Choose(1), 1);
  EXPECT_EQ(Highlighted(), 1);
}

TEST_F(AnswerChoice, KeysTypedAheadAreDropped) {
  // Enter takes the initial highlight; reading the early b would have returned 2.
  display.TypeAhead("b").Key(kEnter);
  EXPECT_EQ(Choose(3), 1);
}

TEST_F(AnswerChoice, ClickOnALabelChoosesIt) {
  display.Click(34, 22);  // inside " Answer C " at columns 32-41
  EXPECT_EQ(Choose(4), 3);
}

TEST_F(AnswerChoice, ClickElsewhereChoosesTheHighlightedAnswer) {
  display.Key(kRight).Click(40, 10);
  EXPECT_EQ(Choose(4), 2);
}

TEST_F(AnswerChoice, ClickOnALabelNotOfferedChoosesTheHighlightedAnswer) {
  display.Click(60, 22);  // where label E would stand
  EXPECT_EQ(Choose(3), 1);
}

TEST_F(AnswerChoice, F1ShowsTheMoreTextAndTheChoiceGoesOn) {
  int shown = 0;
  // Enter returning 2 shows that F1 left the highlight where Right had put it.
  display.Key(kRight).Key(kF1).Key(kEnter);
  EXPECT_EQ(Choose(3, [&] { ++shown; }), 2);
  EXPECT_EQ(shown, 1);
}

TEST_F(AnswerChoice, RecordsWithoutUsableChoiceCountsStayAnswerable) {
  // The b has to be ignored: if a count of 0 offered two or more labels, it would return 2.
  display.Keys("b").Key(kEnter);
  EXPECT_EQ(Choose(0), 1) << "no choices: the one label offered is answer 1";
  display.Keys("F");
  EXPECT_EQ(Choose(200), 6) << "more than six: only six labels exist";
  // With a single label Left wraps onto the same one, so Enter still gives 1.
  display.Key(kLeft).Key(kEnter);
  EXPECT_EQ(Choose(-3), 1);
}

}  // namespace
}  // namespace ql
