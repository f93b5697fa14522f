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

// The installed tutorial, run as a teacher would type it with the package installed: its test
// source, every command of its examples in order (a play of the test included), and what it
// says they print.
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = ReadFile(kRoot / "usr/share/doc/qlplay/authoring.md");
    ASSERT_FALSE(text_.empty());
  }

  // The text between the line that starts a fenced block of the language and its end.
  std::string FencedBlock(const std::string& language) const {
    const std::string fence = "```" + language + "\n";
    const std::size_t start = text_.find(fence);
    if (start == std::string::npos)
      return {};
    const std::size_t body = start + fence.size();
    return text_.substr(body, text_.find("```", body) - body);
  }

  // The indented block that follows the paragraph ending in the given words.
  std::string IndentedBlockAfter(const std::string& words) const {
    std::size_t at = text_.find(words);
    if (at == std::string::npos)
      return {};
    at = text_.find("\n\n", at) + 2;
    std::string block;
    std::istringstream lines(text_.substr(at));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && !line.starts_with("    "))
        break;
      block += (line.empty() ? "" : line.substr(4)) + "\n";
    }
    return block.substr(0, block.find_last_not_of('\n') + 1) + "\n";
  }

  // Every command of the examples, as typed: the indented lines that run qlplay or quorlin,
  // without the comment after them.
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    std::istringstream lines(text_);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("    quorlin ") && !line.starts_with("    qlplay "))
        continue;
      line = line.substr(
          4, line.find("  #") == std::string::npos ? std::string::npos : line.find("  #") - 4);
      commands.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return commands;
  }

  std::string text_;
};

// A taker plays FRACTION as step 3 says: the details, the number of questions, one answer, then
// the Quit button, which asks first; 0 quits and the run is saved.
void PlayFractionAndQuit() {
  PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "FRACTION"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Five questions on fractions.", kTimeoutMs)) << term.ScreenText();
  term.Send("c");
  ASSERT_TRUE(term.WaitForText("Your name", kTimeoutMs)) << term.ScreenText();
  term.Send("Ada Lovelace\r5B\r");
  ASSERT_TRUE(term.WaitForText("Enter number of questions to take", kTimeoutMs))
      << term.ScreenText();
  term.Send("5\r");
  ASSERT_TRUE(term.WaitForText("1 / 5", kTimeoutMs)) << term.ScreenText();
  term.Send("\x1b");  // Esc does not end a run
  term.Pump(300);     // alone, not the start of Alt-A
  term.Send("a");
  ASSERT_TRUE(term.WaitForText("Continue", kTimeoutMs)) << term.ScreenText();
  term.Send("q");
  ASSERT_TRUE(term.WaitForText("Enter 1 to continue Test or 0 to quit.", kTimeoutMs))
      << term.ScreenText();
  term.Send("0");
  ASSERT_TRUE(term.WaitForText("Press any key to continue", kTimeoutMs)) << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << term.ScreenText();
}

TEST_F(Tutorial, EveryCommandWorksAsItStandsWithThePackageInstalled) {
  testing_support::TempDirectory dir;
  std::ofstream("FRACTION.toml") << FencedBlock("toml");
  std::ofstream("bank.txt") << IndentedBlockAfter("in the Aiken format:");
  // A GIFT bank whose twelfth line is the true/false question the tutorial shows skipped.
  std::ofstream("moodle.gift") << "// Fractions\n"
                                  "::Half:: What is 1/2 of 10? {\n  ~2\n  =5\n  ~20\n}\n"
                                  "\n"
                                  "::Proper:: Which is a proper fraction? {\n  ~5/4\n  =3/8 }\n"
                                  "\n"
                                  "::Bigger:: 1/2 is more than 1/3. {T}\n";
  const std::vector<std::string> commands = Commands();
  ASSERT_GE(commands.size(), 10u) << text_;
  const std::string path = "PATH=" + (kRoot / "usr/bin").string() + ":$PATH ";
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    if (command == "qlplay FRACTION") {
      PlayFractionAndQuit();
      continue;
    }
    if (command.starts_with("qlplay --restricted THEIRS")) {
      PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "--restricted", "THEIRS"},
                       PtyTerminal::Options{});
      EXPECT_TRUE(term.WaitForText("Five questions on fractions.", kTimeoutMs))
          << term.ScreenText();
      continue;
    }
    if (command.find("THEIRS.QLT") != std::string::npos && !fs::exists("THEIRS.QLT"))
      fs::copy_file("FRACTION.QLT", "THEIRS.QLT");
    int status = -1;
    const std::string out = RunShell(path + command, status);
    EXPECT_EQ(status, 0) << out;
    if (command == "quorlin check FRACTION.toml") {
      // No error and no warning, and the note the tutorial quotes.
      EXPECT_EQ(out.find(" error: "), std::string::npos) << out;
      EXPECT_EQ(out.find(" warning: "), std::string::npos) << out;
      EXPECT_NE(out.find("each run appends its results to \"FRACTION.QLD\""), std::string::npos)
          << out;
    }
    if (command.starts_with("quorlin import-gift")) {
      EXPECT_NE(out.find("moodle.gift:12: warning: true/false question skipped\n"),
                std::string::npos)
          << out;
    }
  }
  // The detail columns take the test's own labels.
  EXPECT_TRUE(ReadFile("fractions.csv").find(",Your name,Your class,") != std::string::npos)
      << ReadFile("fractions.csv");
  EXPECT_TRUE(fs::exists("BANK.QLT"));
}

// The manual pages' way to play the installed examples: a copy in a directory of one's own.
TEST(PackageE2E, TheInstalledExamplesPlayFromACopy) {
  testing_support::TempDirectory home;
  const std::string examples = (kRoot / "usr/share/qlplay/examples").string();
  int status = -1;
  const std::string out =
      RunShell("HOME=" + fs::current_path().string() + " sh -c 'mkdir ~/qltests && cp -r " +
                   examples + "/. ~/qltests'",
               status);
  ASSERT_EQ(status, 0) << out;
  for (const char* manual : {"qlplay.1.gz", "quorlin.1.gz"}) {
    const std::string page =
        RunShell("gzip -dc " + (kRoot / "usr/share/man/man1" / manual).string(), status);
    EXPECT_NE(page.find("cp \\-r /usr/share/qlplay/examples/. ~/qltests"), std::string::npos)
        << manual;
  }
  PtyTerminal term({(kRoot / "usr/bin/qlplay").string(), "-C", "qltests", "COMMANDS"},
                   PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("WELCOME.sh: a program that the test COMMANDS runs.", kTimeoutMs))
      << term.ScreenText();
  term.Send("\r");
  EXPECT_TRUE(term.WaitForText("This test shows what a test's command lines do.", kTimeoutMs))
      << term.ScreenText();
  EXPECT_TRUE(term.WaitUntil([] { return fs::exists("qltests/COMMANDS.LOG"); }, kTimeoutMs));
}

}  // namespace
}  // namespace ql
