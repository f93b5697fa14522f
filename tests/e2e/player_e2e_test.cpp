// The player itself under a pseudo-terminal: the chooser, the refusals and the abnormal ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pty_terminal.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

constexpr int kTimeoutMs = 20000;  // generous: the suite also runs loaded and under sanitizers

using testing::TempDirectory;

struct Player {
  explicit Player(std::vector<std::string> argv) : term(argv, PtyTerminal::Options{}) {}
  explicit Player(std::string argument = "")
      : Player(argument.empty() ? std::vector<std::string>{QL_QLPLAY_PATH}
                                : std::vector<std::string>{QL_QLPLAY_PATH, argument}) {}
  // The output after the program left its screen: what stays in the shell.
  std::string AfterScreen() const {
    const std::string& out = term.Output();
    const auto at = out.rfind("\x1b[?1049l");
    return at == std::string::npos ? std::string() : out.substr(at);
  }
  PtyTerminal term;
};

TEST(PlayerE2E, ChooserThenEscEndsWithExitZero) {
  TempDirectory dir;
  Player player;
  ASSERT_TRUE(player.term.WaitForText("* * *  CHOOSE  A  TEST  FILE  * * *", kTimeoutMs))
      << player.term.ScreenText();
  EXPECT_TRUE(player.term.WaitForText("Enter name of TEST file.", kTimeoutMs));
  EXPECT_EQ(player.term.CellAt(1, 4).text, "▓");
  EXPECT_TRUE(player.term.AltScreen());
  player.term.Send("\x1b");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(player.term.AltScreen());
}

TEST(PlayerE2E, MissingFileMessageThenExitZero) {
  TempDirectory dir;
  Player player("NOSUCH");
  ASSERT_TRUE(player.term.WaitForText("I cannot find the file NOSUCH.QLT", kTimeoutMs))
      << player.term.ScreenText();
  player.term.Send("\r");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 0);
}

TEST(PlayerE2E, BreakAtThePromptIsAnAbnormalExit) {
  TempDirectory dir;
  Player player;
  ASSERT_TRUE(player.term.WaitForText("Enter name of TEST file.", kTimeoutMs));
  player.term.Send("\x03");
  ASSERT_TRUE(player.term.WaitForText("Abnormal exit: - BREAK Key pressed.", kTimeoutMs))
      << player.term.ScreenText();
  player.term.Send("x");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 1);
  EXPECT_FALSE(player.term.AltScreen());
  // The line stays visible in the shell.
  EXPECT_NE(player.AfterScreen().find("Abnormal exit: - BREAK Key pressed."), std::string::npos);
}

TEST(PlayerE2E, UnreadableTestFileIsAccessDenied) {
  TempDirectory dir;
  std::filesystem::create_directory("LOCKED.QLT");
  Player player("LOCKED");
  ASSERT_TRUE(player.term.WaitForText("Abnormal exit: - Error: 5 - Access denied", kTimeoutMs))
      << player.term.ScreenText();
  player.term.Send("\r");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 1);
  EXPECT_NE(player.AfterScreen().find("Abnormal exit: - Error: 5 - Access denied"),
            std::string::npos);
}

TEST(PlayerE2E, QuestionRecordsPastTheEndOfTheFileAreError100) {
  TempDirectory dir;
  // A header alone that promises three question records right after it.
  std::string header(248, '\0');
  header.replace(0, 4, "\x03Q\x02L");
  header[0x24] = static_cast<char>(248);  // questionsPos
  header[0x39] = 3;                       // questionCount
  std::ofstream("CUT.QLT", std::ios::binary) << header;
  Player player("CUT");
  ASSERT_TRUE(player.term.WaitForText(
      "Abnormal exit: - Error: 100 - Disk read error (end of file?)", kTimeoutMs))
      << player.term.ScreenText();
  player.term.Send("\r");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 1);
  EXPECT_FALSE(player.term.AltScreen());
}

TEST(PlayerE2E, TooSmallTerminalIsLeftUntouched) {
  TempDirectory dir;
  PtyTerminal::Options options;
  options.cols = 80;
  options.rows = 24;
  PtyTerminal term({QL_QLPLAY_PATH}, options);
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 1);
  EXPECT_NE(term.Output().find("qlplay: this terminal is 80x24; the player needs at least 80 "
                               "columns and 25 rows"),
            std::string::npos);
  EXPECT_EQ(term.Output().find("\x1b"), std::string::npos);
}

TEST(PlayerE2E, ACopyWithOneByteChangedShowsTheWarning) {
  TempDirectory dir;
  std::ifstream in(QL_QLPLAY_PATH, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 1000u);
  // A byte of the trailer's digest: the program itself still runs as built.
  bytes[bytes.size() - 1] ^= 0x01;
  std::ofstream("qlplay", std::ios::binary) << bytes;
  std::filesystem::permissions("qlplay", std::filesystem::perms::owner_all);
  Player player(std::vector<std::string>{(dir.path() / "qlplay").string(), "ANY"});
  ASSERT_TRUE(player.term.WaitForText("failed its self-verification test", kTimeoutMs))
      << player.term.ScreenText();
  EXPECT_TRUE(player.term.WaitForText("infected by a computer virus", kTimeoutMs));
  player.term.Send("x");
  EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 0);
}

}  // namespace
}  // namespace ql
