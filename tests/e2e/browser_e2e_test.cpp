// The chooser's directory browser at a real terminal: Enter on the empty field lists the test
// files of the current directory, the arrows and Enter pick one, and it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "pty_input.hpp"
#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::kStartMs;
using testing::kTimeoutMs;

void WriteTest(const std::string& file, const std::string& question) {
  TestImage image;
  image.title = file;
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  QuestionImage first;
  first.text = {question, "", "  1. Yes", "  2. No"};
  first.choiceCount = 2;
  first.correctAnswer = 1;
  image.questions = {first};
  std::ofstream(file, std::ios::binary) << WriteTestFile(image);
}

// The text of count cells from (col, row).
std::string CellsText(PtyTerminal& term, int col, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += term.CellAt(col + i, row).text;
  return text;
}

TEST(BrowserE2E, EnterOnTheEmptyFieldListsTheTestsAndThePickedOnePlays) {
  testing_support::TempDirectory dir;
  WriteTest("ALGEBRA.QLT", "Is two plus two four?");
  WriteTest("GEOMETRY.QLT", "Has a square four sides?");
  std::filesystem::create_directory("OLD");
  std::ofstream("notes.txt") << "not a test";

  PtyTerminal term({QL_QLPLAY_PATH}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Enter name of TEST file.", kStartMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText("Matching files: 2", kTimeoutMs)) << term.ScreenText();
  ASSERT_TRUE(term.WaitForText("GEOMETRY.QLT", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);

  // The long box at columns 13 to 67 and rows 5 to 18, the tests by name on rows 10 and 11,
  // no directory and no other file.
  EXPECT_EQ(term.CellAt(13, 5).text, "┌");
  EXPECT_EQ(term.CellAt(67, 18).text, "┘");
  EXPECT_EQ(term.CellAt(13, 9).text, "├");
  EXPECT_EQ(CellsText(term, 14, 10, 14), " ALGEBRA.QLT  ");
  EXPECT_EQ(CellsText(term, 14, 11, 14), " GEOMETRY.QLT ");
  EXPECT_EQ(CellsText(term, 14, 12, 53), std::string(53, ' '));
  EXPECT_NE(term.RowText(7).find("/*.QLT"), std::string::npos);
  EXPECT_NE(term.CellAt(15, 10).backIndex, term.CellAt(15, 11).backIndex);  // the bar
  EXPECT_FALSE(term.CursorVisible());

  term.Send("\x1b[B");  // Down
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText("Has a square four sides?", kStartMs)) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("Matching files"), std::string::npos);  // the box is gone
}

TEST(BrowserE2E, ATerminalWithoutColoursShowsTheBarInReverse) {
  testing_support::TempDirectory dir;
  WriteTest("ALGEBRA.QLT", "Is two plus two four?");
  WriteTest("GEOMETRY.QLT", "Has a square four sides?");
  PtyTerminal::Options options;
  options.env = {{"TERM", "xterm-mono"}, {"LANG", "C.UTF-8"}};
  PtyTerminal term({QL_QLPLAY_PATH}, options);
  ASSERT_TRUE(term.WaitForText("Enter name of TEST file.", kStartMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText("GEOMETRY.QLT", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  // Black on light grey, the monochrome bar, is reverse video; the other entry is not.
  EXPECT_TRUE(term.CellAt(15, 10).reverse);
  EXPECT_FALSE(term.CellAt(15, 11).reverse);
  term.Send("\x1b");  // Esc: nothing picked, the player ends quietly
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
}

TEST(BrowserE2E, EscInTheEmptyDirectorysFieldEndsQuietly) {
  testing_support::TempDirectory dir;
  PtyTerminal term({QL_QLPLAY_PATH}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Enter name of TEST file.", kStartMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText("No files  - enter filename", kTimeoutMs)) << term.ScreenText();
  term.Send("\x1b");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace ql
