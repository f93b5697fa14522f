// The program launcher: the companion programs' command lines, the interpreter and the exact
// line it gets, the terminal's hand-over, the directory and colours kept, the swap file's name.
#include "commands/program_launcher.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "host/child_launcher.hpp"
#include "platform/swap_executor.hpp"
#include "support/headless_rig.hpp"
#include "support/recording_launcher.hpp"
#include "support/scoped_env.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::RecordingLauncher;
using testing::ScopedEnv;
using testing::TempDirectory;
namespace fs = std::filesystem;

struct CompanionCase {
  std::string command;
  std::string adjusted;
};

// The switch goes in right after the first word and the rest follows with its own blank, so
// "ZQNOTES" + " /ZQ " + " REPORT.TXT" has two blanks before the name. ZQCALC and ZQCALEND lose
// their arguments instead. The match ignores case, a drive or directory in front and an .EXE or
// .COM ending, but the name must be whole: MYZQNOTES and ZQNOTESX stay untouched.
TEST(AdjustCompanionCommand, CompanionTable) {
  const CompanionCase cases[] = {
      {"ZQNOTES REPORT.TXT", "ZQNOTES /ZQ  REPORT.TXT"},
      {"C:\\UTIL\\zqnotes.exe REPORT.TXT", "C:\\UTIL\\zqnotes.exe /ZQ  REPORT.TXT"},
      {"ZQSHOW", "ZQSHOW /ZQ"},
      {"zqshow slides.txt fast", "zqshow /ZQ  slides.txt fast"},
      {"/opt/zq/ZqQuote.exe  two blanks", "/opt/zq/ZqQuote.exe /ZQ   two blanks"},
      {"ZQCALC 12+3", "ZQCALC /ZQ"},
      {"ZQCALC", "ZQCALC /ZQ"},
      {"A:ZQCALEND.COM 2026", "A:ZQCALEND.COM /ZQ"},
      {"ZQSHOW ", "ZQSHOW /ZQ  "},
      {"MYZQNOTES REPORT.TXT", "MYZQNOTES REPORT.TXT"},
      {"ZQNOTESX REPORT.TXT", "ZQNOTESX REPORT.TXT"},
      {"ZQ/NOTES", "ZQ/NOTES"},
      {" ZQSHOW", " ZQSHOW"},  // the first word is empty: no companion
      {"", ""},
  };
  for (const CompanionCase& c : cases) {
    // The command is edited in place, so a copy is adjusted and the case keeps its original text
    // for the failure message.
    std::string command = c.command;
    AdjustCompanionCommand(command);
    EXPECT_EQ(command, c.adjusted) << "for \"" << c.command << "\"";
  }
}

// A run context on the headless backend with a recording launcher.
struct LauncherRig : HeadlessRig {
  // The base is built first, so tk exists when ctx takes it, and this body runs once launcher is
  // built too. Tests may point ctx.launcher elsewhere afterwards, at a real launcher or at
  // nothing.
  LauncherRig() { ctx.launcher = &launcher; }
  RunContext ctx{tk};
  RecordingLauncher launcher;
};

TEST(RunProgram, ShellGetsTheLineExactlyAsWritten) {
  // Without COMSPEC the line goes to /bin/sh with -c; a value inherited from the environment
  // running the suite would choose another interpreter and fail the test.
  const ScopedEnv comspec("COMSPEC", std::nullopt);
  LauncherRig rig;
  // Double blanks, both kinds of quotes, a variable, a semicolon, a backslash and a pipe: each
  // would change if the line were split, expanded or quoted before the shell reads it.
  const std::string line = R"(echo "a  b" $HOME 'c;d' \x | cat)";
  RunProgram(rig.ctx, line);
  // An ASSERT, since it leaves the test on failure and the indexing below needs an entry to exist.
  ASSERT_EQ(rig.launcher.starts.size(), 1u);
  EXPECT_EQ(rig.launcher.starts[0].program, "/bin/sh");
  EXPECT_EQ(rig.launcher.starts[0].arguments, (std::vector<std::string>{"-c", line}));
}

// The line is code page 437 and reaches the shell in the locale's bytes; the player's own
// directory in front of it is the host's already and is not converted again (only quoted).
TEST(RunProgram, NamesInTheLineReachTheShellInTheLocalesBytes) {
  const ScopedEnv comspec("COMSPEC", std::nullopt);
  const ScopedEnv locale("LC_ALL", "C.UTF-8");
  LauncherRig rig;
  RunProgram(rig.ctx, "cat caf\x82.txt");
  // The byte 0x82 is é in code page 437 and becomes U+00E9, while ë in the directory is UTF-8
  // already; converting it again would turn its two bytes into two other characters. The quotes
  // close before ZQNOTES, so directory and program still form one shell word.
  RunProgram(rig.ctx, "ZQNOTES caf\x82.txt", "/opt/zo\u00EB/");
  ASSERT_EQ(rig.launcher.starts.size(), 2u);
  EXPECT_EQ(rig.launcher.starts[0].arguments,
            (std::vector<std::string>{"-c", "cat caf\u00E9.txt"}));
  EXPECT_EQ(rig.launcher.starts[1].arguments,
            (std::vector<std::string>{"-c", "'/opt/zo\u00EB/'ZQNOTES /ZQ  caf\u00E9.txt"}));
}

// A program named from the player's directory is found there in whatever case the test writes
// its name, a companion also by its DOS name; a name with nothing beside it in any case, or with
// a directory of its own, goes to the interpreter as written.
TEST(RunProgram, ProgramInThePlayersDirectoryFoundWhateverItsCase) {
  const ScopedEnv comspec("COMSPEC", std::nullopt);
  TempDirectory dir;
  std::ofstream("zqcalc") << "";
  std::ofstream("ZqNotes") << "";
  // The directory is put in front of the command as it stands, so it has to end in a slash. The
  // expected lines carry no quotes, which relies on the temporary path being plain enough to need
  // none.
  const std::string player = dir.path().string() + "/";
  struct Case {
    std::string command, sent;
  };
  // What is sent carries the name as it is on the disk: "ZQCALC.EXE" finds zqcalc and becomes
  // "zqcalc /ZQ". ZQSHOW.EXE has no file here, so it keeps its spelling and extension but still
  // gets the switch.
  const Case cases[] = {
      {"ZQCALC", "zqcalc /ZQ"},
      {"zqcalc 12+3", "zqcalc /ZQ"},
      {"ZqCaLc", "zqcalc /ZQ"},
      {"ZQNOTES NOTES.TXT", "ZqNotes /ZQ  NOTES.TXT"},
      {"NOSUCH one two", "NOSUCH one two"},
      {"SUB/ZQCALC", "SUB/ZQCALC /ZQ"},
      // A companion's DOS name is its program here; any other program keeps its extension.
      {"ZQCALC.EXE", "zqcalc /ZQ"},
      {"zqnotes.exe NOTES.TXT", "ZqNotes /ZQ  NOTES.TXT"},
      {"ZQSHOW.EXE S.TXT", "ZQSHOW.EXE /ZQ  S.TXT"},
      {"NOSUCH.EXE", "NOSUCH.EXE"},
  };
  for (const Case& c : cases) {
    LauncherRig rig;
    RunProgram(rig.ctx, c.command, player);
    ASSERT_EQ(rig.launcher.starts.size(), 1u);
    EXPECT_EQ(rig.launcher.starts[0].arguments, (std::vector<std::string>{"-c", player + c.sent}))
        << c.command;
  }
}

// An interpreter named by COMSPEC gets "/c" where the shell gets "-c". The launcher only records
// the start, so the path need not exist.
TEST(RunProgram, ComspecGetsSlashCAndTheAdjustedLine) {
  const ScopedEnv comspec("COMSPEC", "/usr/local/bin/command.com");
  LauncherRig rig;
  RunProgram(rig.ctx, "ZQNOTES REPORT.TXT");
  ASSERT_EQ(rig.launcher.starts.size(), 1u);
  EXPECT_EQ(rig.launcher.starts[0].program, "/usr/local/bin/command.com");
  EXPECT_EQ(rig.launcher.starts[0].arguments,
            (std::vector<std::string>{"/c", "ZQNOTES /ZQ  REPORT.TXT"}));
}

TEST(RunProgram, NothingRunsRestrictedOrWithoutALauncher) {
  LauncherRig rig;
  // The two conditions are tried one at a time: first restricted with a launcher present, then
  // unrestricted with none. Neither may suspend the display, as there is no child to hand the
  // terminal to.
  rig.ctx.restricted = true;
  RunProgram(rig.ctx, "echo hi");
  RunProgramSwapped(rig.ctx, "echo hi");
  EXPECT_TRUE(rig.launcher.starts.empty());
  EXPECT_EQ(rig.display.suspends(), 0);
  rig.ctx.restricted = false;
  rig.ctx.launcher = nullptr;
  RunProgram(rig.ctx, "echo hi");
  RunProgramSwapped(rig.ctx, "echo hi");
  EXPECT_EQ(rig.display.suspends(), 0);
}

TEST(RunProgram, TerminalHandedOverWithTheFrameShownAndTakenBack) {
  LauncherRig rig;
  rig.tk.PutText(1, 1, 15, 1, "before the child");
  // The cursor is made visible first, so that finding it hidden at the end is the effect of the
  // run and not of the starting state.
  rig.tk.CursorNormal();
  rig.launcher.child = [&](const RecordingLauncher::Start&) {
    // The child sees the player's last screen, and the terminal is its own.
    EXPECT_EQ(rig.TextAt(1, 1, 16), "before the child");
    EXPECT_EQ(rig.display.suspends(), 1);
    EXPECT_EQ(rig.display.resumes(), 0);
    return 0;
  };
  RunProgram(rig.ctx, "true");
  // The expectations inside the child callback count for nothing if it is never called; one
  // recorded start shows that it was.
  EXPECT_EQ(rig.launcher.starts.size(), 1u);
  EXPECT_EQ(rig.display.resumes(), 1);
  EXPECT_TRUE(rig.tk.GetCursor().hidden);
}

TEST(RunProgram, DirectoryComesBackAfterTheChildChangedIt) {
  TempDirectory dir;
  const fs::path home = fs::current_path();
  fs::create_directory("elsewhere");
  LauncherRig rig;
  // The child shares the player's process here, as on DOS it shared the current directory.
  rig.launcher.child = [](const RecordingLauncher::Start&) {
    // The name is relative on purpose: if the first run left the player in "elsewhere", the second
    // would look for elsewhere/elsewhere and current_path would throw.
    fs::current_path("elsewhere");
    return 0;
  };
  RunProgram(rig.ctx, "cd elsewhere");
  EXPECT_EQ(fs::current_path(), home);
  RunProgramSwapped(rig.ctx, "cd elsewhere");
  EXPECT_EQ(fs::current_path(), home);
}

TEST(RunProgram, RealShellChildThatChangesDirectoryLeavesThePlayerWhereItWas) {
  TempDirectory dir;
  const ScopedEnv comspec("COMSPEC", std::nullopt);
  const fs::path home = fs::current_path();
  fs::create_directory("sub");
  LauncherRig rig;
  ChildLauncher real;
  rig.ctx.launcher = &real;
  // The shell reaches ../where.txt from inside sub, so the file lands in home and holds the
  // directory the child really entered.
  RunProgram(rig.ctx, "cd sub && pwd > ../where.txt");
  EXPECT_EQ(fs::current_path(), home);
  std::ifstream where(home / "where.txt");
  std::string line;
  std::getline(where, line);
  EXPECT_EQ(fs::path(line), fs::canonical(home / "sub"));
}

TEST(RunProgram, ThePlayersDirectoryIsOneWordOfTheShellAndTheTestsTextStaysTheShells) {
  // A directory with special characters goes in single quotes, where $HOME and ";" are plain text.
  // A quote within it closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'. An empty directory adds nothing, not even a pair of quotes.
  const struct {
    std::string directory;
    std::string command;
  } cases[] = {
      {"/opt/ql/", "/opt/ql/tool.sh a b"},  // plain: as it is
      {"/home/ann/My Tests/", "'/home/ann/My Tests/'tool.sh a b"},
      {"/srv/x;touch INJECTED;/", "'/srv/x;touch INJECTED;/'tool.sh a b"},
      {"/srv/it's $HOME/", "'/srv/it'\\''s $HOME/'tool.sh a b"},
      {"", "tool.sh a b"},
  };
  for (const auto& c : cases) {
    LauncherRig rig;
    RunProgram(rig.ctx, "tool.sh a b", c.directory);
    EXPECT_EQ(rig.launcher.Commands(), std::vector<std::string>{c.command}) << c.directory;
  }
}

TEST(RunProgram, AProgramBesideAPlayerInAnyDirectoryRunsAndNothingElseDoes) {
  TempDirectory dir;
  const ScopedEnv comspec("COMSPEC", std::nullopt);
  for (const std::string name : {"My Tests", "x;touch INJECTED;", "it's"}) {
    SCOPED_TRACE(name);
    const fs::path player = fs::current_path() / name;
    fs::create_directory(player);
    // The script writes to the current directory, which is the temporary one and not the player's,
    // so the result is looked for there under a relative name.
    std::ofstream(player / "tool.sh") << "echo \"$1\" > ran.txt\n";
    // The shell runs the script by its path, which needs the execute permission that a newly
    // written file lacks.
    fs::permissions(player / "tool.sh", fs::perms::owner_all);
    LauncherRig rig;
    ChildLauncher real;
    rig.ctx.launcher = &real;
    RunProgram(rig.ctx, "tool.sh 'one arg'", player.string() + "/");
    std::ifstream ran("ran.txt");
    std::string line;
    std::getline(ran, line);
    EXPECT_EQ(line, "one arg");  // the test's own text is still the shell's to read
    // This file would appear if the semicolons in the second directory's name ended a shell
    // command.
    EXPECT_FALSE(fs::exists("INJECTED"));
    // Removed so that the next directory cannot pass on the result of this one.
    fs::remove("ran.txt");
  }
}

// A swapping executor that records what it was asked and what it would run.
class RecordingExecutor final : public SwapExecutor {
 public:
  // The path is recorded even when preparing fails, but a file is written only on success. It
  // stands in for the swap file, so the tests can count what is left in the directory.
  bool SwapPrepare(const std::string& path) override {
    calls.push_back("prepare");
    paths.push_back(path);
    if (prepares)
      std::ofstream(path).put('x');
    return prepares;
  }
  int SwapRun(const std::string& program, const std::vector<std::string>& arguments) override {
    // Recorded before the child runs, so the call is on the list even when the child throws.
    calls.push_back("run");
    starts.push_back({program, arguments});
    if (child)
      child();
    return 0;
  }
  // Removing a path that was never written is no error, so this also works after a failed prepare.
  void SwapRelease() override {
    calls.push_back("release");
    for (const std::string& path : paths)
      fs::remove(path);
  }
  std::string SwapFileDirectory() override { return directory; }
  std::string directory;  // none: nothing is swapped to a file
  bool prepares = true;
  std::vector<std::string> calls;
  std::vector<std::string> paths;
  std::vector<RecordingLauncher::Start> starts;
  std::function<void()> child;
};

// The executor gets a directory of its own, so that runs on this rig go through the choice of a
// swap file name.
struct SwapRig : LauncherRig {
  SwapRig() {
    ctx.executor = &executor;
    executor.directory = dir.path().string();
  }
  TempDirectory dir;
  RecordingExecutor executor;
};

TEST(RunProgramSwapped, PreparesRunsAndReleasesWithTheFirstFreeName) {
  SwapRig rig;
  RunProgramSwapped(rig.ctx, "ZQCALC 1+2");
  EXPECT_EQ(rig.executor.calls, (std::vector<std::string>{"prepare", "run", "release"}));
  EXPECT_EQ(rig.executor.paths, (std::vector<std::string>{(rig.dir.path() / "~zqtemp.001")}));
  ASSERT_EQ(rig.executor.starts.size(), 1u);
  EXPECT_EQ(rig.executor.starts[0].arguments.back(), "ZQCALC /ZQ");
  // The executor runs the program in place of the launcher; a start here would mean the command
  // ran twice.
  EXPECT_TRUE(rig.launcher.starts.empty());
  EXPECT_EQ(rig.display.suspends(), 1);
  EXPECT_EQ(rig.display.resumes(), 1);
  EXPECT_EQ(rig.dir.EntryCount(), 0u);
}

TEST(RunProgramSwapped, NameAfterTheOnesInUse) {
  SwapRig rig;
  std::ofstream(rig.dir.path() / "~zqtemp.001").put('x');
  RunProgramSwapped(rig.ctx, "true");
  EXPECT_EQ(rig.executor.paths, (std::vector<std::string>{(rig.dir.path() / "~zqtemp.002")}));
}

// The names go from ~zqtemp.001 to ~zqtemp.009. With all of them taken the run is given up before
// the terminal is handed over, and the launcher is not used instead, unlike after a failed
// prepare.
TEST(RunProgramSwapped, AllNineNamesInUseRunsNothing) {
  SwapRig rig;
  for (char digit = '1'; digit <= '9'; ++digit)
    std::ofstream(rig.dir.path() / (std::string("~zqtemp.00") + digit)).put('x');
  RunProgramSwapped(rig.ctx, "true");
  EXPECT_TRUE(rig.executor.calls.empty());
  EXPECT_TRUE(rig.launcher.starts.empty());
  EXPECT_EQ(rig.display.suspends(), 0);
}

TEST(RunProgramSwapped, FallbackGivesTheChildTheSameAdjustedLine) {
  SwapRig rig;
  RunProgramSwapped(rig.ctx, "ZQNOTES REPORT.TXT");
  // The first run went through the executor; from here preparing fails and the launcher takes
  // over. One start on each side shows that the second run never reached SwapRun, and the two can
  // be compared.
  rig.executor.prepares = false;
  RunProgramSwapped(rig.ctx, "ZQNOTES REPORT.TXT");
  ASSERT_EQ(rig.executor.starts.size(), 1u);
  ASSERT_EQ(rig.launcher.starts.size(), 1u);
  EXPECT_EQ(rig.launcher.starts[0].program, rig.executor.starts[0].program);
  EXPECT_EQ(rig.launcher.starts[0].arguments, rig.executor.starts[0].arguments);
  EXPECT_EQ(rig.launcher.starts[0].arguments.back(), "ZQNOTES /ZQ  REPORT.TXT");
}

TEST(RunProgramSwapped, TextColoursComeBack) {
  SwapRig rig;
  rig.tk.SetTextColours(14, 1);
  // The child changes the colours of the same tk, so 14 on 1 can only be back afterwards if the
  // run restored it.
  rig.executor.child = [&] { rig.tk.SetTextColours(7, 0); };
  RunProgramSwapped(rig.ctx, "true");
  EXPECT_EQ(rig.tk.TextAttr(), MakeAttr(14, 1));
}

TEST(RunProgramSwapped, SwapSpaceReleasedWhenTheRunFails) {
  SwapRig rig;
  // The error is thrown from inside SwapRun, between prepare and release. It must reach the
  // caller, yet the swap file has to be gone and the terminal taken back by then.
  rig.executor.child = [] { throw RunTimeError(8); };
  EXPECT_THROW(RunProgramSwapped(rig.ctx, "true"), RunTimeError);
  EXPECT_EQ(rig.executor.calls.back(), "release");
  EXPECT_EQ(rig.display.resumes(), 1);
  EXPECT_EQ(rig.dir.EntryCount(), 0u);
}

}  // namespace
}  // namespace ql
