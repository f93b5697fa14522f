// The player itself under a pseudo-terminal: the chooser, the refusals and the abnormal ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "host/self_verification.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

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

// With too few descriptors left the terminal cannot be set up: a message and exit code 1,
// not an abort, and the terminal is left as it was.
TEST(PlayerE2E, ATerminalThatCannotBeSetUpEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own runtime fails without descriptors to spare";
#endif
  TempDirectory dir;
  for (const char* limit : {"4", "5", "6"}) {
    SCOPED_TRACE(limit);
    Player player(
        {"/bin/sh", "-c", std::string("ulimit -n ") + limit + "; exec \"$0\"", QL_QLPLAY_PATH});
    const std::optional<int> code = player.term.WaitExit(kTimeoutMs);
    const std::string& out = player.term.Output();
    if (code == 1 && out.find("qlplay: ") != std::string::npos) {
      EXPECT_FALSE(player.term.AltScreen()) << limit;
      return;
    }
    EXPECT_NE(code, 134) << out;  // abort
    player.term.Send("\x1b");
    player.term.WaitExit(kTimeoutMs);
  }
  ADD_FAILURE() << "no descriptor limit made the set-up fail";
}

TEST(PlayerE2E, ATerminalThatCannotMoveItsCursorIsLeftUntouched) {
  TempDirectory dir;
  PtyTerminal::Options options;
  options.env = {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}};
  PtyTerminal term({QL_QLPLAY_PATH}, options);
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 1);
  EXPECT_NE(term.Output().find("qlplay: the terminal \"dumb\" cannot move its cursor"),
            std::string::npos)
      << term.Output();
  EXPECT_EQ(term.Output().find("\x1b"), std::string::npos);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the built player in the current directory, after a packaging tool ran on it and
// with a change made to its bytes.
std::string CopyOfThePlayer(const std::string& tool,
                            const std::function<void(std::string&)>& change) {
  std::filesystem::copy_file(QL_QLPLAY_PATH, "qlplay");
  if (!tool.empty()) {
    const std::string line = tool + " qlplay";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
  }
  std::string bytes = ReadBytes("qlplay");
  change(bytes);
  std::ofstream("qlplay", std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::permissions("qlplay", std::filesystem::perms::owner_all);
  return (std::filesystem::current_path() / "qlplay").string();
}

void ExpectTheWarning(const std::string& player) {
  Player run(std::vector<std::string>{player, "ANY"});
  ASSERT_TRUE(run.term.WaitForText("failed its self-verification test", kTimeoutMs))
      << run.term.ScreenText();
  EXPECT_TRUE(run.term.WaitForText("infected by a computer virus", kTimeoutMs));
  run.term.Send("x");
  EXPECT_EQ(run.term.WaitExit(kTimeoutMs), 0);
}

TEST(PlayerE2E, ACopyWithOneByteOfItsSealChangedShowsTheWarning) {
  TempDirectory dir;
  // A byte of the seal's digest: the program itself still runs as built.
  ExpectTheWarning(CopyOfThePlayer("", [](std::string& bytes) {
    const std::size_t seal = bytes.rfind(kSealMarker);
    ASSERT_NE(seal, std::string::npos);
    bytes[seal + 20] ^= 0x01;
  }));
}

// Distribution packaging strips what it installs; the seal is over what the program loads, so a
// stripped player starts as it was built, and a change to its data is still caught.
TEST(PlayerE2E, AStrippedCopyStartsWithoutTheWarningAndAChangedOneShowsIt) {
  for (const std::string tool : {QL_STRIP_COMMAND, QL_OBJCOPY_COMMAND " --strip-debug"}) {
    SCOPED_TRACE(tool);
    {
      TempDirectory dir;
      Player player(std::vector<std::string>{CopyOfThePlayer(tool, [](std::string&) {})});
      ASSERT_TRUE(player.term.WaitForText("Enter name of TEST file.", kTimeoutMs))
          << player.term.ScreenText();
      EXPECT_EQ(player.term.ScreenText().find("self-verification"), std::string::npos);
      player.term.Send("\x1b");
      EXPECT_EQ(player.term.WaitExit(kTimeoutMs), 0);
    }
    TempDirectory dir;
    // One letter of a text the chooser would show: data the program loads.
    ExpectTheWarning(CopyOfThePlayer(tool, [](std::string& bytes) {
      const std::size_t text = bytes.find("CHOOSE  A  TEST  FILE");
      ASSERT_NE(text, std::string::npos);
      bytes[text] = 'c';
    }));
  }
}

}  // namespace
}  // namespace ql
