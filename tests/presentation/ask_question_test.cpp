/*
 * Exercises AskQuestion, which draws a question, takes an answer, updates the score and gives
 * feedback. Tests adjust the look or the question, queue input and then call Ask. Two pictures of
 * the screen are compared: TextAt and AttrAt read the frame shown while the taker was choosing,
 * whereas DrawnRow, DrawnAttr and tk.Screen() see what was drawn once the answer was in. The count
 * of right answers, right_, is passed in and raised by the call when the answer is correct.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "presentation/question_screen.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

using namespace key;

class AskQuestionTest : public ::testing::Test, public testing::ScreenFixture {
 protected:
  // Unless a test changes it, A is the right answer, and question 3 starts with two attempts and
  // one correct answer behind it. A test that refills text_ assigns question_.text again.
  AskQuestionTest() {
    ScreenTexts texts;
    SetDefaultTexts(texts);
    look_.choice.labels = BuildAnswerLabels(texts, kLetterLabelBase);
    look_.title = "Capital cities";
    look_.textFore = 15;
    look_.textBack = 1;
    look_.score = {"Score:", "Attempted:", "Correct:"};
    look_.choice.choose = "Choose";
    look_.choice.choiceKeys = "Arrow Key, Space or Mouse to move.";
    look_.more = "More";
    look_.correctAnswerIs = "The correct answer is";
    look_.right = "Right!";
    text_ = {"What is the capital of France?", "A Paris", "B Rome", "C Oslo"};
    question_ = {.number = 3, .total = 20, .text = text_, .choices = 3, .correct = 1};
  }
  int Ask(std::function<void()> showMore = {}) {
    return AskQuestion(tk, look_, question_, right_, showMore);
  }
  int Tones(int hz) const {
    return static_cast<int>(std::count_if(speaker.Tones().begin(), speaker.Tones().end(),
                                          [hz](const auto& t) { return t.hz == hz; }));
  }

  QuestionLook look_;
  std::vector<std::string> text_;
  QuestionView question_;
  std::int16_t right_ = 1;
};

TEST_F(AskQuestionTest, DrawsTheQuestionScreenWhileTheTakerChooses) {
  display.Key('a');
  Ask();
  // The title is centred: 14 characters in 80 leave 33 on the left, and find counts from 0.
  EXPECT_EQ(TextAt(1, 1, 80).find("Capital cities"), 33u);
  EXPECT_EQ(AttrAt(1, 1), MakeAttr(0, 7));
  EXPECT_EQ(TextAt(72, 1, 6), "3 / 20");
  EXPECT_EQ(TextAt(1, 2, 30), "What is the capital of France?");
  EXPECT_EQ(AttrAt(1, 2), MakeAttr(15, 1));
  EXPECT_EQ(TextAt(1, 5, 6), "C Oslo");
  EXPECT_EQ(TextAt(1, 22, 6), "Choose");
  EXPECT_EQ(TextAt(1, 23, 6), "Score:");
  EXPECT_EQ(TextAt(76, 23, 2), "2 ") << "attempted before the answer is number - 1";
  EXPECT_EQ(TextAt(76, 24, 2), "1 ");
  EXPECT_EQ(AttrAt(1, 25), MakeAttr(14, 4));
}

// B is wrong here, yet attempted still goes from 0 to 1, as it follows the question number and not
// the result.
TEST_F(AskQuestionTest, TheFirstQuestionShowsNothingAttempted) {
  question_.number = 1;
  right_ = 0;
  display.Key('b');
  Ask();
  EXPECT_EQ(TextAt(76, 23, 2), "0 ");
  EXPECT_EQ(DrawnRow(23).substr(75, 2), "1 ") << "attempted after the answer is number";
}

TEST_F(AskQuestionTest, ARightAnswerShowsThePanelRaisesTheScoreAndPlaysTheTune) {
  look_.soundEffects = true;
  display.Key('a');
  EXPECT_EQ(Ask(), 1);
  EXPECT_EQ(right_, 2);
  EXPECT_EQ(tk.Screen().At(2, 18).ch, 201);
  EXPECT_EQ(tk.Screen().At(13, 20).ch, 188);
  EXPECT_EQ(DrawnRow(19).substr(4, 6), "Right!");
  EXPECT_EQ(DrawnAttr(5, 19), MakeAttr(15, 2));
  EXPECT_EQ(DrawnRow(23).substr(75, 2), "3 ");
  EXPECT_EQ(DrawnRow(24).substr(75, 2), "2 ");
  EXPECT_EQ(Tones(800), 1);
  EXPECT_EQ(Tones(600), 1);
  EXPECT_EQ(Tones(200), 0);
}

TEST_F(AskQuestionTest, AWrongAnswerBuzzesAndQuotesTheCorrectLabel) {
  look_.soundEffects = true;
  look_.showCorrectAnswer = true;
  question_.correct = 2;
  display.Key('c');
  EXPECT_EQ(Ask(), 3);
  EXPECT_EQ(right_, 1);
  // The phrase takes 21 characters, and a space and the ten-character label make 32; the second
  // blank before Answer is the label's own padding.
  EXPECT_EQ(DrawnRow(1).substr(0, 32), "The correct answer is  Answer B ");
  EXPECT_EQ(DrawnAttr(1, 1), MakeAttr(14, 4));
  EXPECT_EQ(Tones(200), 40);
  EXPECT_EQ(tk.Screen().At(2, 18).ch, ' ') << "no right-answer panel";
}

TEST_F(AskQuestionTest, WithoutSoundsOrTheAnswerOptionAWrongAnswerIsQuiet) {
  question_.correct = 2;
  display.Key('a');
  Ask();
  EXPECT_TRUE(speaker.Tones().empty());
  EXPECT_EQ(DrawnRow(1).substr(0, 21), std::string(21, ' '));
}

// The hint is present only in the waiting frame; afterwards the first 21 cells are blank in the
// title bar's background colour.
TEST_F(AskQuestionTest, TheMoreHintOffersF1AndIsRemovedAfterTheAnswer) {
  question_.hasMore = true;
  int shown = 0;
  display.Key(kF1).Key(kEnter);
  Ask([&] { ++shown; });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(TextAt(1, 1, 9), "F1 - More");
  EXPECT_EQ(AttrAt(1, 1), MakeAttr(15, 4));
  EXPECT_EQ(DrawnRow(1).substr(0, 21), std::string(21, ' '));
  EXPECT_EQ(DrawnAttr(1, 1), MakeAttr(7, 7));
}

// A callback is passed, but hasMore is not set, and that alone keeps F1 from calling it.
TEST_F(AskQuestionTest, F1DoesNothingWithoutAMoreText) {
  int shown = 0;
  display.Key(kF1).Key(kEnter);
  Ask([&] { ++shown; });
  EXPECT_EQ(shown, 0);
  EXPECT_NE(TextAt(1, 1, 5), "F1 - ");
}

TEST_F(AskQuestionTest, ALongQuestionTextStopsAboveTheStatusArea) {
  text_.assign(25, std::string(81, 'x'));
  // Lines start on row 2, so index 19 lands on row 21, the last one above the prompt. The y marks
  // it, and the five lines after it are not drawn.
  text_[19] = std::string(81, 'y');
  question_.text = text_;
  display.Key('a');
  Ask();
  EXPECT_EQ(TextAt(1, 2, 80), std::string(80, 'x'));
  EXPECT_EQ(TextAt(1, 3, 1), "x") << "the 81st character does not wrap onto the next row";
  EXPECT_EQ(TextAt(1, 21, 80), std::string(80, 'y'));
  EXPECT_EQ(TextAt(1, 22, 6), "Choose");
  EXPECT_EQ(TextAt(1, 23, 6), "Score:");
  EXPECT_EQ(TextAt(72, 1, 6), "3 / 20") << "nothing scrolled the title bar away";
}

// Line feeds are left out and the pieces joined. Obeyed on row 21, the run in the last line would
// push past the bottom of the screen and scroll it.
TEST_F(AskQuestionTest, LineFeedsInTheTextKeepEachLineOnItsRow) {
  text_.assign(20, "line");
  text_[0] = "What\n is it?";
  text_[19] = "end\n\n\n\n\ning";
  question_.text = text_;
  display.Key('a');
  Ask();
  EXPECT_EQ(TextAt(1, 2, 12), "What is it? ");
  EXPECT_EQ(TextAt(1, 3, 5), "line ");
  EXPECT_EQ(TextAt(1, 21, 7), "ending ");
  EXPECT_EQ(TextAt(1, 23, 7), "Score: ");
  EXPECT_EQ(TextAt(1, 24, 7), "      0");
  EXPECT_EQ(TextAt(72, 1, 6), "3 / 20") << "nothing scrolled the title bar away";
}

// Only labels 1 to 6 exist, so 0, 7 and 255 match no answer: the choice is still returned, right_
// stays 1 and nothing is quoted.
TEST_F(AskQuestionTest, ACorrectAnswerOutsideTheChoicesIsNeverRight) {
  look_.showCorrectAnswer = true;
  for (int correct : {0, 7, 255}) {
    question_.correct = correct;
    display.Key('a');
    EXPECT_EQ(Ask(), 1);
    EXPECT_EQ(right_, 1) << correct;
    EXPECT_EQ(DrawnRow(1).substr(0, 21), std::string(21, ' ')) << "no label to quote";
  }
}

// The quoted label is looked up among all six, not only the three offered.
TEST_F(AskQuestionTest, ACorrectAnswerBeyondTheOfferedChoicesIsStillQuoted) {
  look_.showCorrectAnswer = true;
  question_.correct = 5;
  display.Key('a');
  Ask();
  EXPECT_EQ(DrawnRow(1).substr(0, 32), "The correct answer is  Answer E ");
}

}  // namespace
}  // namespace ql
