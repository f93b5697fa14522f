// Programs that a test runs, at a real terminal: the terminal handed to the child and taken
// back, the swap file while a swapped program runs, and the ends that bring nothing back.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "pty_input.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing::ClickAt;
using testing::TrueColour;

using testing::kStartMs;
using testing::kTimeoutMs;

// One question whose explanation is a single command line.
void WriteTest(const std::string& explanationCommand) {
  TestImage image;
  image.title = "Programs";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  image.SetOption(TestOption::LetterLabels, true);
  image.textColours = {15, 1};
  image.noteColours = {14, 5};
  QuestionImage question;
  question.text = {"Which is the capital of Norway?", "", "  A. Bergen", "  B. Oslo"};
  question.choiceCount = 2;
  question.correctAnswer = 2;
  question.explanation = BlockLines{explanationCommand};
  image.questions = {question};
  std::ofstream("PROG.QLT", std::ios::binary) << WriteTestFile(image);
}

void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Cell {
  std::string text;
  std::uint32_t fore, back;
  friend bool operator==(const Cell&, const Cell&) = default;
};

std::vector<Cell> Cells(const PtyTerminal& term) {
  std::vector<Cell> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const PtyTerminal::ScreenCell c = term.CellAt(col, row);
      cells.push_back({c.text, c.foreRgb, c.backRgb});
    }
  return cells;
}

// The player with a test and a temporary directory of its own for the swap file.
struct CommandUse {
  explicit CommandUse(const std::string& command,
                      const std::vector<std::pair<std::string, std::string>>& env = {})
      : swapDir(dir.path() / "swap") {
    fs::create_directory(swapDir);
    WriteTest(command);
    PtyTerminal::Options options = TrueColour();
    options.env.emplace_back("TMPDIR", swapDir.string());
    options.env.insert(options.env.end(), env.begin(), env.end());
    term.emplace(std::vector<std::string>{QL_QLPLAY_PATH, "PROG"}, options);
  }
  // Answers the question and opens the explanation, which runs the command; keeps the screen
  // and how much had been sent just before.
  void OpenExplanation() {
    ASSERT_TRUE(term->WaitForText(" Answer B ", kStartMs)) << term->ScreenText();
    term->Send("b");
    ASSERT_TRUE(term->WaitForText("Explanation", kTimeoutMs)) << term->ScreenText();
    term->Pump(kTimeoutMs, 300);
    before = Cells(*term);
    sentBefore = term->BytesReceived();
    ClickAt(*term, 53, 22);
  }
  // The rows above the bar are as they were before the explanation.
  bool QuestionAsBefore() const {
    const std::vector<Cell> now = Cells(*term);
    return std::equal(before.begin(), before.begin() + 21 * 80, now.begin());
  }
  // The player's own directory for its swap files, in the temporary directory; empty when
  // there is none.
  fs::path PlayersSwapDirectory() const {
    for (const auto& entry : fs::directory_iterator(swapDir))
      if (entry.path().filename().string().starts_with("qlplay-"))
        return entry.path();
    return {};
  }
  fs::path SwapFile() const { return PlayersSwapDirectory() / "~zqtemp.001"; }
  // The player ended with the code, the terminal as it was found and no swap file left.
  void ExpectEnd(int code) {
    EXPECT_EQ(term->WaitExit(kTimeoutMs), code);
    EXPECT_TRUE(fs::is_empty(swapDir));
    EXPECT_FALSE(term->AltScreen());
    EXPECT_TRUE(term->CursorVisible());
  }
  // The player's screen, its mouse reporting and raw input given up for the child.
  bool HandedOver() const {
    const std::string& out = term->Output();
    return !term->AltScreen() && term->CursorVisible() &&
           out.rfind("\x1b[?1000l") != std::string::npos &&
           out.rfind("\x1b[?1000l") > out.rfind("\x1b[?1000h");
  }

  testing::TempDirectory dir;
  fs::path swapDir;
  std::optional<PtyTerminal> term;
  std::vector<Cell> before;
  std::size_t sentBefore = 0;
};

// The U command's program is named from the player's directory.
std::string FromPlayerDirectory(const fs::path& script) {
  return fs::relative(script, fs::path(QL_QLPLAY_PATH).parent_path()).string();
}

TEST(ProgramsE2E, ExplanationRunsAProgramThatTalksAndTheQuestionScreenComesBack) {
  testing::TempDirectory scripts("qlscripts");
  const fs::path script = scripts.path() / "show.sh";
  const fs::path answers = scripts.path() / "answers.txt";
  WriteScript(script, "echo 'CHILD SAYS HELLO'\nread -r key\necho \"$key\" >> '" +
                          answers.string() + "'\n");
  CommandUse run("#U" + FromPlayerDirectory(script));
  run.OpenExplanation();
  PtyTerminal& term = *run.term;
  ASSERT_TRUE(term.WaitForText("CHILD SAYS HELLO", kTimeoutMs)) << term.ScreenText();
  EXPECT_TRUE(run.HandedOver());
  // A line read in the terminal's own mode: Enter ends it, the characters echo.
  term.Send("k\r");
  ASSERT_TRUE(term.WaitUntil([&] { return term.AltScreen(); }, kTimeoutMs));
  ASSERT_TRUE(term.WaitForText("Which is the capital of Norway?", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 300);
  const std::vector<Cell> back = Cells(term);
  EXPECT_EQ(ReadAll(answers), "k\n");

  // Once more from the button the first run left selected: the screen the program came back
  // to is the one it left, cell for cell.
  term.Send("\r");
  ASSERT_TRUE(term.WaitUntil([&] { return !term.AltScreen(); }, kTimeoutMs));
  ASSERT_TRUE(term.WaitForText("CHILD SAYS HELLO", kTimeoutMs)) << term.ScreenText();
  term.Send("j\r");
  ASSERT_TRUE(term.WaitUntil([&] { return term.AltScreen(); }, kTimeoutMs));
  ASSERT_TRUE(term.WaitUntil([&] { return Cells(term) == back; }, kTimeoutMs)) << term.ScreenText();
  EXPECT_EQ(ReadAll(answers), "k\nj\n");

  term.Send("c");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(term.AltScreen());
}

TEST(ProgramsE2E, ChildThatLeavesRawModeAndAnotherScreenGetsAFullRedraw) {
  testing::TempDirectory scripts("qlscripts");
  const fs::path script = scripts.path() / "rude.sh";
  // Raw mode, no echo, the alternate screen cleared and a scroll region, the cursor hidden.
  WriteScript(script, "stty raw -echo\nprintf '\\033[?1049h\\033[2J\\033[5;10r\\033[?25lJUNK'\n");
  CommandUse run("#U" + FromPlayerDirectory(script));
  run.OpenExplanation();
  PtyTerminal& term = *run.term;
  // The child's mess went out (it may be drawn over at once).
  ASSERT_TRUE(
      term.WaitUntil([&] { return term.Output().find("JUNK") != std::string::npos; }, kTimeoutMs));
  ASSERT_TRUE(term.WaitForText("Which is the capital of Norway?", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 300);
  EXPECT_TRUE(run.QuestionAsBefore()) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("JUNK"), std::string::npos);
  // Keys are read one at a time again: a single "c" continues without Enter.
  term.Send("c");
  run.ExpectEnd(0);
}

TEST(ProgramsE2E, InterpreterThatIsMissingOrAChildKilledLeavesTheQuestionScreenWhole) {
  testing::TempDirectory scripts("qlscripts");
  const fs::path killer = scripts.path() / "killed.sh";
  WriteScript(killer, "echo DYING\nkill -KILL $$\n");
  struct Case {
    std::string command;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const Case cases[] = {
      {"#Uanything", {{"COMSPEC", "/no/such/command.com"}}},
      {"#Zanything", {{"COMSPEC", "/no/such/command.com"}}},
      {"#U" + FromPlayerDirectory(killer), {}},
  };
  for (const Case& c : cases) {
    CommandUse run(c.command, c.env);
    run.OpenExplanation();
    PtyTerminal& term = *run.term;
    // Handed over and taken back: the screen left and entered again, then drawn whole.
    ASSERT_TRUE(term.WaitUntil(
        [&] {
          const std::string out = term.Output().substr(run.sentBefore);
          const auto left = out.find("\x1b[?1049l");
          return left != std::string::npos && out.find("\x1b[?1049h", left) != std::string::npos;
        },
        kTimeoutMs))
        << c.command;
    term.Pump(kTimeoutMs, 300);
    EXPECT_TRUE(run.QuestionAsBefore()) << c.command << "\n" << term.ScreenText();
    term.Send("c");
    run.ExpectEnd(0);
  }
}

TEST(ProgramsE2E, SigtermWhileASwappedProgramRunsRestoresTheTerminalAndRemovesTheSwapFile) {
  CommandUse run("#Zsh,wait.sh");
  WriteScript(run.dir.path() / "wait.sh", "echo 'CHILD WAITING'\nread -r x\n");
  run.OpenExplanation();
  PtyTerminal& term = *run.term;
  ASSERT_TRUE(term.WaitForText("CHILD WAITING", kTimeoutMs)) << term.ScreenText();
  EXPECT_TRUE(fs::exists(run.SwapFile()));
  EXPECT_EQ(fs::status(run.SwapFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(run.PlayersSwapDirectory()).permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_TRUE(run.HandedOver());
  term.Signal(SIGTERM);
  run.ExpectEnd(128 + SIGTERM);
}

// True while the process runs: it exists and has not ended (one ended but not yet reaped by
// whoever it was left to is no longer running).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
         line[close + 2] != 'X';
}

// A signal that ends the player while its program runs ends the program and what it started
// too, before the player is gone: passed on to the program's group, then, after a grace, killed.
TEST(ProgramsE2E, ASignalThatEndsThePlayerEndsItsProgramAndWhatThatStarted) {
  struct Case {
    int signal;
    bool ignoresIt;  // the program and its own child ignore SIGTERM and SIGHUP
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGUSR1, false},
                       Case{SIGTERM, true}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignoresIt ? ", ignored" : ""));
    CommandUse run("#Zsh,wait.sh");
    WriteScript(run.dir.path() / "wait.sh",
                std::string(c.ignoresIt ? "trap '' TERM HUP\n" : "") +
                    "sleep 300 &\necho $! > grandchild.pid\necho $$ > child.pid\n"
                    "echo 'CHILD WAITING'\nwhile :; do sleep 1; done\n");
    run.OpenExplanation();
    PtyTerminal& term = *run.term;
    ASSERT_TRUE(term.WaitForText("CHILD WAITING", kTimeoutMs)) << term.ScreenText();
    const pid_t child = std::stoi(ReadAll(run.dir.path() / "child.pid"));
    const pid_t grandchild = std::stoi(ReadAll(run.dir.path() / "grandchild.pid"));
    ASSERT_TRUE(Running(child) && Running(grandchild));
    term.Signal(c.signal);
    run.ExpectEnd(128 + c.signal);  // the swap file and its directory gone as well
    EXPECT_FALSE(Running(child));
    EXPECT_FALSE(Running(grandchild));
  }
}

TEST(ProgramsE2E, SwappedProgramThatCutsTheSwapFileEndsWith254AndARestoredTerminal) {
  CommandUse run("#Zsh,cut.sh");
  WriteScript(run.dir.path() / "cut.sh",
              "for f in \"$TMPDIR\"/qlplay-*/~zqtemp.001; do : > \"$f\"; done\necho CUT\n");
  run.OpenExplanation();
  PtyTerminal& term = *run.term;
  run.ExpectEnd(254);
  EXPECT_NE(term.Output().find("the swap file was damaged"), std::string::npos);
}

TEST(ProgramsE2E, SwappedProgramRunsAndThePlayerCarriesOn) {
  CommandUse run("#Zsh,ok.sh");
  WriteScript(run.dir.path() / "ok.sh", "ls \"$TMPDIR\"/qlplay-* > seen.txt\n");
  run.OpenExplanation();
  PtyTerminal& term = *run.term;
  ASSERT_TRUE(term.WaitUntil([&] { return fs::exists(run.dir.path() / "seen.txt"); }, kTimeoutMs));
  ASSERT_TRUE(term.WaitUntil([&] { return term.AltScreen(); }, kTimeoutMs));
  ASSERT_TRUE(term.WaitForText("Which is the capital of Norway?", kTimeoutMs)) << term.ScreenText();
  term.Send("c");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(ReadAll(run.dir.path() / "seen.txt"), "~zqtemp.001\n");
  EXPECT_TRUE(fs::is_empty(run.swapDir));
}

}  // namespace
}  // namespace ql
