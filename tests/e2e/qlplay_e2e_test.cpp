// The player itself under a pseudo-terminal: the chooser's title screen and prompt, keys
// reaching the line editor and the terminal restored. The player's own ends (messages, exit
// codes, a too-small terminal) are tested in player_e2e_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kTimeoutMs = 20000;  // generous: the suite also runs loaded and under sanitizers
constexpr const char* kTitle = "* * *  CHOOSE  A  TEST  FILE  * * *";

// The player started with no argument, showing the chooser's title screen and prompt.
class Chooser : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = std::make_unique<PtyTerminal>(std::vector<std::string>{QL_QLPLAY_PATH},
                                          PtyTerminal::Options{});
    for (int waited = 0; !term_->WaitForText(kTitle, 50); waited += 50) {
      if (const auto code = term_->WaitExit(0)) {
        FAIL() << "ended with " << *code << " before the chooser:\n" << term_->ScreenText();
      }
      if (waited > kTimeoutMs)
        FAIL() << "no chooser:\n" << term_->ScreenText();
    }
    // The title shows first; the prompt window and the cursor in its field come last.
    term_->WaitUntil(
        [this] {
          return term_->RowText(15).find("Enter name of TEST file.") != std::string::npos &&
                 term_->CursorPosition() == std::make_pair(25, 16);
        },
        kTimeoutMs);
    term_->Pump(kTimeoutMs, 150);  // anything after the cursor's move
  }
  PtyTerminal& term() { return *term_; }

 private:
  std::unique_ptr<PtyTerminal> term_;
};

TEST_F(Chooser, ShowsTheTitleScreenInItsColours) {
  const auto shade = term().CellAt(5, 12);
  EXPECT_EQ(shade.text, "▓");
  EXPECT_EQ(shade.backIndex, term().CellAt(2, 2).backIndex);  // blue, as under the title
  EXPECT_EQ(term().CellAt(1, 1).text, "╔");
  EXPECT_EQ(term().CellAt(80, 3).text, "╝");
  EXPECT_NE(term().RowText(2).find(kTitle), std::string::npos);
  const auto title = term().CellAt(40, 2);
  EXPECT_EQ(title.foreIndex, 231);               // white
  EXPECT_EQ(title.backIndex, 19);                // blue
  EXPECT_EQ(term().CellAt(2, 1).backIndex, 16);  // the frame on black
  EXPECT_EQ(shade.foreIndex, 248);               // light grey
  // The prompt window in yellow on blue, its field in yellow on black.
  EXPECT_NE(term().RowText(15).find("Enter name of TEST file."), std::string::npos);
  for (auto [col, row] : {std::pair{17, 14}, {25, 15}, {63, 19}, {30, 18}}) {
    EXPECT_EQ(term().CellAt(col, row).foreIndex, 227) << col << "," << row;
    EXPECT_EQ(term().CellAt(col, row).backIndex, 19) << col << "," << row;
  }
  EXPECT_EQ(term().CellAt(17, 14).text, "╔");
  for (int col : {25, 52}) {
    EXPECT_EQ(term().CellAt(col, 16).foreIndex, 227);
    EXPECT_EQ(term().CellAt(col, 16).backIndex, 16);
  }
  EXPECT_EQ(term().CellAt(53, 16).backIndex, 19);  // the field is 28 cells wide
  // The normal cursor waits at the start of the field.
  EXPECT_TRUE(term().CursorVisible());
  EXPECT_EQ(term().CursorShape(), 2);
  EXPECT_EQ(term().CursorPosition(), std::make_pair(25, 16));
}

TEST_F(Chooser, FunctionAltAndCtrlKeysReachTheLineEditor) {
  // With no action in the file-name field they are typed as the characters of their codes:
  // F1 187, Alt-Q 144, Ctrl-Home 247.
  term().Send("ab");
  term().Send("\x1bOP");
  term().Send("\x1bq");
  term().Send("\x1b[1;5H");
  EXPECT_TRUE(term().WaitForText("ab╗É≈", kTimeoutMs)) << term().ScreenText();
}

TEST_F(Chooser, EscLeavesTheTerminalAsItWasFound) {
  term().Send("\x1b");
  EXPECT_EQ(term().WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(term().AltScreen());
  EXPECT_TRUE(term().CursorVisible());
}

}  // namespace
}  // namespace ql
