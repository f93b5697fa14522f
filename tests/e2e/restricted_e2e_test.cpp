// The restricted mode of the real player under a pseudo-terminal: a start-up block that runs a
// program and pauses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "pty_input.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::kStartMs;
using testing::kTimeoutMs;

// The start-up block creates MARKER through the shell (the player's directory in front fails
// as a command, then the shell goes on), then pauses until a key.
void WriteCommandTest() {
  TestImage image;
  image.title = "Trust";
  image.startCommands = {"#U;touch MARKER", "#D30"};
  image.infoText = {"Welcome to the test."};
  image.SetOption(TestOption::StartCommands, true);
  image.SetOption(TestOption::ShowTestInfo, true);
  std::ofstream("TRUST.QLT", std::ios::binary) << WriteTestFile(image);
}

struct RunCase {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;
  bool programRuns;
};

TEST(RestrictedE2E, ProgramsAreSkippedAndPausesKept) {
  const std::vector<std::pair<std::string, std::string>> plain = PtyTerminal::Options{}.env;
  auto with = [&](std::pair<std::string, std::string> extra) {
    auto env = plain;
    env.push_back(std::move(extra));
    return env;
  };
  const std::vector<RunCase> cases = {
      {"trusted", {QL_QLPLAY_PATH, "TRUST"}, plain, true},
      {"--restricted", {QL_QLPLAY_PATH, "--restricted", "TRUST"}, plain, false},
      {"QLPLAY_RESTRICTED=1", {QL_QLPLAY_PATH, "TRUST"}, with({"QLPLAY_RESTRICTED", "1"}), false},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDirectory dir;
    WriteCommandTest();
    PtyTerminal::Options options;
    options.env = c.env;
    PtyTerminal term(c.argv, options);
    if (c.programRuns) {
      ASSERT_TRUE(term.WaitUntil([] { return std::filesystem::exists("MARKER"); }, kStartMs));
    } else {
      ASSERT_TRUE(term.WaitUntil([&] { return term.AltScreen(); }, kStartMs));
    }
    // The pause holds the test back until a key.
    term.Pump(1500);
    EXPECT_FALSE(term.WaitForText("Welcome to the test.", 0)) << term.ScreenText();
    // A key ends it; one typed while the program was still ending would be dropped with the
    // program's keys, so the key is typed again until the test goes on.
    bool shown = false;
    for (int tries = 0; tries < 5 && !shown; ++tries) {
      term.Send("x");
      shown = term.WaitForText("Welcome to the test.", kTimeoutMs / 5);
    }
    ASSERT_TRUE(shown) << term.ScreenText();
    term.Send("q");
    EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
    EXPECT_EQ(std::filesystem::exists("MARKER"), c.programRuns);
  }
}

}  // namespace
}  // namespace ql
