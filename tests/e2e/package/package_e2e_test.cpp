// The player as the Debian package installs it: the demo it ships plays, with a valid seal, and
// a test's programs come from the player's own directory or the one QLPLAY_PROGRAMS names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 20000;

const fs::path kRoot = QL_PACKAGE_ROOT;
const fs::path kProgramDirectory = kRoot / QL_PROGRAMDIR;

// What a command prints on standard output and error together, and how it ended.
std::string RunShell(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A script that leaves its word in ran.txt of the directory the player works in.
void WriteProbe(const fs::path& path, const std::string& word) {
  std::ofstream(path) << "#!/bin/sh\necho " << word << " \"$@\" > ran.txt\n";
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// A program of the player's own directory, removed again however the test ends.
class InstalledProgram {
 public:
  InstalledProgram(const std::string& name, const std::string& word)
      : path_(kProgramDirectory / name) {
    WriteProbe(path_, word);
  }
  ~InstalledProgram() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  InstalledProgram(const InstalledProgram&) = delete;
  InstalledProgram& operator=(const InstalledProgram&) = delete;

 private:
  fs::path path_;
};

// A test whose start-up command runs PROBE from the player's directory, built by the installed
// quorlin.
void BuildProbeTest() {
  std::ofstream("PROBE.toml") << "title = \"Programs\"\n"
                                 "start_commands = [\"#UPROBE start\"]\n"
                                 "[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = \"A\"\n";
  int status = -1;
  const std::string out =
      RunShell((kRoot / "usr/bin/quorlin").string() + " build PROBE.toml", status);
  ASSERT_EQ(status, 0) << out;
}

// The player started through /usr/bin/qlplay runs PROBE and leaves its screen up; the word the
// program wrote, once it has.
std::string PlayProbe(const PtyTerminal::Options& options) {
  PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "PROBE"}, options);
  const bool ran = term.WaitUntil([] { return ReadFile("ran.txt").ends_with("\n"); }, kTimeoutMs);
  EXPECT_TRUE(ran) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("virus"), std::string::npos) << term.ScreenText();
  return ReadFile("ran.txt");
}

TEST(PackageE2E, TheInstalledPlayerPlaysTheInstalledDemo) {
  testing_support::TempDirectory dir;
  fs::copy_file(kRoot / "usr/share/qlplay/examples/DEMO.QLT", "DEMO.QLT");
  PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "DEMO"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Welcome to the demo test of qlplay.", kTimeoutMs))
      << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("virus"), std::string::npos);
  EXPECT_TRUE(term.WaitForText("The Solar System - a qlplay demo", kTimeoutMs));
}

// The companion programs a test's utilities start are in the player's program directory, and
// the files the demo's slide show and quotation open are beside the demo.
TEST(PackageE2E, TheCompanionsAreInstalledInThePlayersProgramDirectory) {
  const std::filesystem::path root = QL_PACKAGE_ROOT;
  for (const char* name : {"zqcalc", "zqcalend", "zqnotes", "zqquote", "zqshow"}) {
    const std::filesystem::path program = root / QL_PROGRAMDIR / name;
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    PtyTerminal term({program.string(), "--version"}, PtyTerminal::Options{});
    EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << name;
    EXPECT_EQ(term.RowText(1).substr(0, std::string(name).size()), name);
  }
  for (const char* file : {"SLIDES.TXT", "QUOTES.TXT"})
    EXPECT_TRUE(std::filesystem::exists(root / "usr/share/qlplay/examples" / file)) << file;
}

TEST(PackageE2E, ATestsProgramComesFromThePlayersOwnDirectory) {
  testing_support::TempDirectory dir;
  BuildProbeTest();
  const InstalledProgram probe("PROBE", "installed");
  EXPECT_EQ(PlayProbe(PtyTerminal::Options{}), "installed start\n");
}

// A companion program named as a DOS test names it, in capitals, starts from the player's
// program directory, and the test goes on once it is left.
TEST(PackageE2E, TheInstalledPlayerStartsTheCalculatorFromItsProgramDirectory) {
  testing_support::TempDirectory dir;
  std::ofstream("CALC.toml") << "title = \"Calculator\"\n"
                                "start_commands = [\"#UZQCALC\"]\n"
                                "info_text = \"Back in the test.\"\n"
                                "[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = \"A\"\n";
  int status = -1;
  const std::string out =
      RunShell((kRoot / "usr/bin/quorlin").string() + " build CALC.toml", status);
  ASSERT_EQ(status, 0) << out;
  PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "CALC"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Type the numbers", kTimeoutMs)) << term.ScreenText();
  term.Send("12+3=");
  EXPECT_TRUE(term.WaitUntil([&] { return term.RowText(7).find(" 15  ") != std::string::npos; },
                             kTimeoutMs))
      << term.ScreenText();
  term.Send("\x1b");
  EXPECT_TRUE(term.WaitForText("Back in the test.", kTimeoutMs)) << term.ScreenText();
}

TEST(PackageE2E, QlplayProgramsNamesAnotherProgramDirectory) {
  testing_support::TempDirectory dir;
  BuildProbeTest();
  const InstalledProgram installed("PROBE", "installed");
  fs::create_directory("own");
  WriteProbe("own/PROBE", "own");
  PtyTerminal::Options options;
  options.env.emplace_back("QLPLAY_PROGRAMS", (fs::current_path() / "own").string());
  EXPECT_EQ(PlayProbe(options), "own start\n");
}

// quorlin check says where this machine's player would take the program from.
TEST(PackageE2E, CheckNamesTheDirectoryAProgramComesFrom) {
  testing_support::TempDirectory dir;
  BuildProbeTest();
  const std::string quorlin = (kRoot / "usr/bin/quorlin").string();
  int status = -1;
  std::string out = RunShell(quorlin + " check PROBE.toml", status);
  EXPECT_EQ(status, 0) << out;
  const std::string installedAt =
      fs::weakly_canonical(kProgramDirectory).string() + "/ on this machine)";
  EXPECT_NE(
      out.find("start command 1 runs \"PROBE start\" from the player's directory (" + installedAt),
      std::string::npos)
      << out;
  out = RunShell("QLPLAY_PROGRAMS=/opt/class " + quorlin + " check PROBE.toml", status);
  EXPECT_NE(out.find("from the player's directory (/opt/class/ on this machine)"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace ql
