// A test taken at a real terminal: the question screen and the button bar of the player under
// a pseudo-terminal, by keyboard and by mouse.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "pty_input.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::ClickAt;
using testing::TrueColour;
using testing::WaitForTextGone;

using testing::kStartMs;
using testing::kTimeoutMs;

// Two questions, all taken in file order, nothing recorded: the run goes straight to them.
void WriteGeographyTest() {
  TestImage image;
  image.title = "Geography";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  image.SetOption(TestOption::LetterLabels, true);
  image.textColours = {15, 1};
  image.noteColours = {14, 5};
  QuestionImage first;
  first.text = {"Which is the capital of Norway?", "", "  A. Bergen", "  B. Oslo"};
  first.choiceCount = 2;
  first.correctAnswer = 2;
  first.more = BlockLines{"It lies at the head of a fjord."};
  first.explanation = BlockLines{"Oslo has been the capital since 1814."};
  QuestionImage second;
  second.text = {"Which is the capital of Peru?", "", "  A. Lima", "  B. Cusco"};
  second.choiceCount = 2;
  second.correctAnswer = 1;
  image.questions = {first, second};
  std::ofstream("GEO.QLT", std::ios::binary) << WriteTestFile(image);
}

TEST(QuestionScreenE2E, ATestTakenByMouseAndKeyboard) {
  testing::TempDirectory dir;
  WriteGeographyTest();
  PtyTerminal term({QL_QLPLAY_PATH, "GEO"}, TrueColour());
  ASSERT_TRUE(term.WaitForText("1 / 2", kStartMs)) << term.ScreenText();
  ASSERT_TRUE(term.WaitForText(" Answer B ", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);  // the rows below the answers

  // The title bar in black on light grey, the "more" hint in white on red, the highlighted
  // label in black on green, the status area in blue.
  EXPECT_EQ(term.CellAt(40, 1).backRgb, 0xAAAAAAu);
  EXPECT_EQ(term.RowText(1).substr(0, 9), "F1 - More");
  EXPECT_EQ(term.CellAt(1, 1).backRgb, 0xAA0000u);
  EXPECT_EQ(term.CellAt(9, 22).backRgb, 0x00AA00u);
  EXPECT_EQ(term.CellAt(21, 22).backRgb, 0xAAAAAAu);
  EXPECT_EQ(term.CellAt(1, 23).backRgb, 0x0000AAu);

  // F1 opens the "more" window; any key closes it and the choice goes on.
  term.Send("\x1bOP");
  ASSERT_TRUE(term.WaitForText("It lies at the head of a fjord.", kTimeoutMs)) << term.ScreenText();
  EXPECT_EQ(term.CellAt(term.RowText(12).find("It lies") + 1, 12).backRgb, 0xAA00AAu);
  term.Send("x");
  EXPECT_TRUE(WaitForTextGone(term, "It lies", kTimeoutMs)) << term.ScreenText();

  // A click on answer B chooses it: right, the panel and the bar come.
  ClickAt(term, 22, 22);
  ASSERT_TRUE(term.WaitForText("Right!", kTimeoutMs)) << term.ScreenText();
  ASSERT_TRUE(term.WaitForText("Explanation", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);  // the rest of the bar
  EXPECT_EQ(term.CellAt(8, 23).text, "█");

  // A click on the Explanation button opens it.
  ClickAt(term, 53, 22);
  ASSERT_TRUE(term.WaitForText("Oslo has been the capital since 1814.", kTimeoutMs))
      << term.ScreenText();
  term.Send("x");
  ASSERT_TRUE(WaitForTextGone(term, "Oslo has been the capital", kTimeoutMs)) << term.ScreenText();

  // Continue by its hotkey; the second question answered wrongly by letter.
  term.Send("c");
  ASSERT_TRUE(term.WaitForText("2 / 2", kTimeoutMs)) << term.ScreenText();
  term.Send("b");
  ASSERT_TRUE(term.WaitForText("Continue", kTimeoutMs)) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("Right!"), std::string::npos);
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(term.AltScreen());
}

// Without colours the highlight must stand out by more than boldness: the current answer label
// and the selected button are inverse video, the others are not.
TEST(QuestionScreenE2E, WithoutColourTheHighlightIsInverseVideo) {
  testing::TempDirectory dir;
  WriteGeographyTest();
  PtyTerminal::Options options;
  options.env.emplace_back("NO_COLOR", "1");
  PtyTerminal term({QL_QLPLAY_PATH, "GEO"}, options);
  ASSERT_TRUE(term.WaitForText(" Answer B ", kStartMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  const auto inverse = [&](int col, int row) { return term.CellAt(col, row).reverse; };
  EXPECT_TRUE(inverse(9, 22)) << "the current label, Answer A";
  EXPECT_FALSE(inverse(21, 22)) << "Answer B";

  term.Send("b");
  ASSERT_TRUE(term.WaitForText("Continue", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  const std::string bar = term.RowText(22);
  const int quit = static_cast<int>(bar.find("Quit")) + 1;
  const int next = static_cast<int>(bar.find("Continue")) + 1;
  EXPECT_TRUE(inverse(next + 1, 22)) << "Continue, the selected button";
  EXPECT_FALSE(inverse(quit + 1, 22)) << "Quit";
}

}  // namespace
}  // namespace ql
