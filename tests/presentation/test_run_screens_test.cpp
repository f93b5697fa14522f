// The question screen, the bar and the information screen on a loaded test file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "platform/key_codes.hpp"
#include "presentation/button_bar.hpp"
#include "presentation/question_screen.hpp"
#include "presentation/test_information.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

using namespace key;

// A test file written into a directory of its own, the current directory while the test
// runs, and loaded into a run context on the headless screen.
class TestRunScreens : public ::testing::Test, public testing::ScreenFixture {
 protected:
  // Only fills the image in memory. Tests change image_ between this and Load, as a later change
  // would not reach the file.
  TestRunScreens() {
    image_.title = "Geography";
    image_.textColours = {15, 1};
    image_.noteColours = {0, 3};
    image_.infoText = {"Welcome to the test.", "Answer every question."};
    QuestionImage first;
    first.text = {"Capital of France?", "A Paris  B Rome  C Oslo"};
    first.choiceCount = 3;
    first.correctAnswer = 1;
    first.more = BlockLines{"Paris lies on the Seine."};
    first.explanation = BlockLines{"France's capital is Paris."};
    QuestionImage second;
    second.text = {"Capital of Norway?"};
    second.choiceCount = 2;
    second.correctAnswer = 2;
    image_.questions = {first, second};
  }
  // Closes the test before the members are destroyed, so the file is no longer in use when dir_
  // goes.
  ~TestRunScreens() override { CloseTest(ctx_.test); }

  void Load() {
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before LoadTest opens it.
    std::ofstream("GEO.QLT", std::ios::binary) << WriteTestFile(image_);
    LoadTest(ctx_, "GEO");
  }
  // Asks one question and returns the answer chosen. The number is the place in the run and the
  // question is the place in the file; the two can differ.
  std::uint8_t Present(int question, int number = 1, int total = 2) {
    // Kept in step with number because the Quit button's confirmation depends on it.
    ctx_.RunningNumber = static_cast<std::int16_t>(number);
    return PresentQuestion(ctx_, number, total, question, ctx_.RightSoFar, ctx_.QuitRequested);
  }

  testing::TempDirectory dir_;
  TestImage image_;
  RunContext ctx_{tk};
};

TEST_F(TestRunScreens, ARightAnswerScoresAndTheBarContinues) {
  Load();
  // The first key answers, the second picks Continue on the bar that follows. An unanswered wait
  // would throw ScriptExhausted.
  display.Key('a').Key('c');
  EXPECT_EQ(Present(1), 1);
  EXPECT_EQ(ctx_.RightSoFar, 1);
  EXPECT_FALSE(ctx_.QuitRequested);
  // The bar's frame, read on Continue: the answer judged, the counts after it.
  EXPECT_EQ(TextAt(5, 19, 6), "Right!");
  EXPECT_EQ(TextAt(76, 23, 2), "1 ");
  EXPECT_EQ(TextAt(76, 24, 2), "1 ");
  EXPECT_EQ(TextAt(65, 22, 12), "  Continue  ");
  EXPECT_EQ(TextAt(50, 22, 12), "Explanation ");
}

TEST_F(TestRunScreens, TheQuestionShowsTitleCounterTextAndMoreHint) {
  Load();
  EXPECT_THROW(Present(1, 2, 2), ScriptExhausted);  // stops while the answer is awaited
  EXPECT_EQ(TextAt(1, 1, 9), "F1 - More");
  // Shows the place in the run, 2, although the question asked is the file's first.
  EXPECT_EQ(TextAt(72, 1, 5), "2 / 2");
  EXPECT_NE(TextAt(1, 1, 80).find("Geography"), std::string::npos);
  EXPECT_EQ(TextAt(1, 2, 18), "Capital of France?");
  EXPECT_EQ(AttrAt(1, 2), MakeAttr(15, 1));
  EXPECT_EQ(TextAt(8, 22, 10), " Answer 1 ") << "digit labels without LetterLabels";
  EXPECT_EQ(TextAt(76, 23, 2), "1 ");
}

TEST_F(TestRunScreens, F1OpensTheMoreWindowInTheNoteColours) {
  Load();
  display.Key(kF1);
  EXPECT_THROW(Present(1), ScriptExhausted);  // stops with the window open
  const std::string more = "Paris lies on the Seine.";
  // The place follows from the longest line and the number of lines. The text begins two columns
  // and one row in from the corner.
  const TextWindowRect r = TextWindowPlace(static_cast<int>(more.size()), 1);
  EXPECT_EQ(display.LastFrame().At(r.left, r.top).ch, 201);
  EXPECT_EQ(TextAt(r.left + 2, r.top + 1, static_cast<int>(more.size())), more);
  EXPECT_EQ(AttrAt(r.left + 2, r.top + 1), MakeAttr(0, 3));
}

TEST_F(TestRunScreens, TheChoiceGoesOnWithTheSameAnswerAfterTheMoreWindow) {
  Load();
  // Code 205 moves the choice to answer 2, F1 opens the window and "x" closes it. Enter then takes
  // whatever is highlighted, so a result of 2 shows that the position was kept.
  display.Key(205).Key(kF1).Key('x').Key(kEnter).Key('c');
  EXPECT_EQ(Present(1), 2);
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(TestRunScreens, TheExplanationIsOfferedOnlyWhileItsQuestionIsOnScreen) {
  Load();
  display.Key('b').Key('e');
  EXPECT_THROW(Present(1), ScriptExhausted);  // stops in the explanation window
  EXPECT_NE(display.RowText(12).find("France's capital is Paris."), std::string::npos);
  // The exception leaves PresentQuestion early, yet the button must still be hidden, or the next
  // question would offer this explanation. Buttons count from 1, the array from 0.
  EXPECT_FALSE(ctx_.test.buttonBar[kExplanationButton - 1].visible) << "withdrawn on the way out";

  // The exception left the explanation window open; it has to go before another question is drawn.
  tk.CloseWindow();
  // With the button hidden, "e" does nothing and "c" continues.
  display.Key('a').Key('e').Key('c');
  EXPECT_EQ(Present(2, 2), 1);
  EXPECT_EQ(TextAt(50, 22, 12), std::string(12, ' ')) << "question 2 has no explanation";
  EXPECT_FALSE(ctx_.test.buttonBar[kExplanationButton - 1].visible);
}

TEST_F(TestRunScreens, ACommandBlockRunsInsteadOfAWindowAndTheScreenComesBack) {
  image_.questions[0].explanation = BlockLines{"Some words", "#D2"};
  Load();
  // The key comes after 3000 ms, later than the pause of 2000 ms, so it cannot cut the pause short
  // and is left for the bar.
  display.Key('a').Key('e').After(3000).Key('c');
  const std::int64_t start = clock.NowMs();
  EXPECT_EQ(Present(1), 1);
  EXPECT_GE(clock.NowMs() - start, 2000);  // the pause ran out; the "c" continued
  EXPECT_EQ(tk.OpenWindows(), 0);
  EXPECT_FALSE(tk.SlotHeld(11));
  EXPECT_EQ(display.RowText(12).find("Some words"), std::string::npos);
}

TEST_F(TestRunScreens, AnEmptyExplanationOpensAnEmptyWindow) {
  // An empty block is not the same as none: the button is offered, and the window has no text.
  image_.questions[0].explanation = BlockLines{};
  Load();
  display.Key('a').Key('e');
  EXPECT_THROW(Present(1), ScriptExhausted);  // stops in the window
  const ScreenBuffer& f = display.LastFrame();
  // The corners at columns 38 and 42 and rows 12 and 13 leave no row between them: a frame five
  // wide and two high.
  EXPECT_EQ(f.At(38, 12).ch, 201);
  EXPECT_EQ(f.At(42, 12).ch, 187);
  EXPECT_EQ(f.At(38, 13).ch, 200);
  EXPECT_EQ(f.At(42, 13).ch, 188);
}

TEST_F(TestRunScreens, TheTextWindowShowsTheBlockReadLast) {
  Load();
  // ShowTextWindow is given colours but no text, so the block has to be read just before it.
  ReadTextBlock(ctx_.test, ctx_.test.header.infoText);
  display.Key('x');
  ShowTextWindow(ctx_, 0, 3);
  // The longer line, "Answer every question.", has 22 characters.
  const TextWindowRect r = TextWindowPlace(22, 2);
  EXPECT_EQ(TextAt(r.left + 2, r.top + 1, 20), "Welcome to the test.");
  EXPECT_EQ(AttrAt(r.left + 2, r.top + 2), MakeAttr(0, 3));
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(TestRunScreens, AWrongAnswerQuotesTheCorrectLabelWhenTheTestSaysSo) {
  image_.SetOption(TestOption::ShowCorrectAnswer, true);
  image_.SetOption(TestOption::LetterLabels, true);
  Load();
  display.Key('a').Key('c');
  EXPECT_EQ(Present(2), 1);
  EXPECT_EQ(TextAt(1, 1, 32), "The correct answer is  Answer B ");
}

// One combination of the results option and the running number, with whether Quit must ask first.
struct QuitCase {
  bool saveResults;
  int runningNumber;
  bool asks;
};

class QuitConfirmation : public TestRunScreens, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitConfirmation, AskedOnlyWhenResultsAreRecordedAfterAQuestion) {
  image_.SetOption(TestOption::SaveResults, GetParam().saveResults);
  Load();
  ctx_.RunningNumber = static_cast<std::int16_t>(GetParam().runningNumber);
  display.Key('q');
  if (GetParam().asks)
    display.Key('0');
  bool quit = false;
  RunButtonBar(ctx_, quit);
  EXPECT_TRUE(quit);
  // An unasked question would leave the "0" in the script, and an unexpected one would run the
  // script dry, so the count of keys checks the dialogue too.
  EXPECT_TRUE(display.ScriptEmpty());
  const bool windowShown = display.LastFrame().At(8, 14).ch == 201;
  EXPECT_EQ(windowShown, GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitConfirmation,
                         ::testing::Values(QuitCase{true, 0, false}, QuitCase{false, 3, false},
                                           QuitCase{true, 3, true}));

TEST_F(TestRunScreens, QuitFromAQuestionSetsQuitAndKeepsTheAnswer) {
  image_.SetOption(TestOption::PrintResults, true);
  Load();
  // Answer 2, then Quit refused with "1", which returns to the bar, then Quit confirmed with "0".
  // PrintResults alone is enough to make Quit ask.
  display.Key('b').Key('q').Key('1').Key('q').Key('0');
  EXPECT_EQ(Present(1), 2);
  EXPECT_TRUE(ctx_.QuitRequested);
}

TEST_F(TestRunScreens, TheInformationScreenStandsOneColumnIn) {
  Load();
  DrawTestFrame(ctx_);
  // The frame is drawn first; the information text then fills the area below the title row.
  ShowTestInformation(ctx_);
  EXPECT_EQ(DrawnRow(2).substr(0, 21), " Welcome to the test.");
  EXPECT_EQ(DrawnRow(3).substr(0, 23), " Answer every question.");
  EXPECT_EQ(DrawnAttr(2, 2), MakeAttr(15, 1));
  EXPECT_TRUE(tk.GetCursor().hidden);
}

TEST_F(TestRunScreens, ALongInformationTextLeavesTheStatusAreaAlone) {
  image_.infoText.assign(25, std::string(81, 'i'));
  Load();
  DrawTestFrame(ctx_);
  ShowTestInformation(ctx_);
  // Of 25 lines of 81 characters, rows 2 to 21 take twenty, each cut to 79 because column 1 stays
  // blank.
  EXPECT_EQ(DrawnRow(21), " " + std::string(79, 'i'));
  EXPECT_EQ(DrawnRow(22), std::string(80, ' '));
  EXPECT_EQ(DrawnAttr(1, 22), MakeAttr(14, 1));
  EXPECT_NE(DrawnRow(1).find("Geography"), std::string::npos);
}

}  // namespace
}  // namespace ql
