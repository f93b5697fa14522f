// A companion's command line: help and version as the player answers them, the player's /ZQ
// switch, FILE.
#include "companions/companion_options.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

// The tests hand argument lists to ReadCompanionCommandLine and check which of its two outcomes
// comes back: options to run with, or no options but an exit code and text for out or err. Two
// sample programs cover the rules that differ, one that takes a FILE and one that doesn't. The
// environment variable's value comes in as a parameter, so the real environment plays no part
// here.
constexpr CompanionInfo kNotes{
    .name = "zqnotes", .purpose = "A notes pad.", .takesFile = true, .fileHelp = "the notes"};
constexpr CompanionInfo kCalc{.name = "zqcalc", .purpose = "A calculator."};

CompanionCommandLine Read(const CompanionInfo& info, std::vector<std::string> arguments,
                          const char* accessibleVariable = nullptr) {
  return ReadCompanionCommandLine(info, arguments, accessibleVariable);
}

TEST(CompanionOptions, StartedByThePlayerOrFromAShell) {
  // As the player's launcher passes it: "zqnotes /ZQ  NOTES.TXT", split by the shell.
  const CompanionCommandLine player = Read(kNotes, {"/ZQ", "NOTES.TXT"});
  // An ASSERT, as the lines below dereference the options, which are empty when the program is not
  // to run.
  ASSERT_TRUE(player.options);
  EXPECT_TRUE(player.options->fromPlayer);
  EXPECT_EQ(player.options->file, "NOTES.TXT");
  // Only the first name counts as the FILE; a further one is dropped without a complaint.
  const CompanionCommandLine shell = Read(kNotes, {"notes.txt", "ignored"});
  ASSERT_TRUE(shell.options);
  EXPECT_FALSE(shell.options->fromPlayer);
  EXPECT_EQ(shell.options->file, "notes.txt");
  // After "--" a leading dash no longer makes an option, so such a file can still be named.
  EXPECT_EQ(Read(kNotes, {"--", "-dash.txt"}).options->file, "-dash.txt");
  EXPECT_TRUE(Read(kCalc, {"/zq"}).options->fromPlayer);
  EXPECT_TRUE(Read(kCalc, {}).options);
}

TEST(CompanionOptions, HelpAndVersionAsThePlayerAnswersThem) {
  const CompanionCommandLine help = Read(kNotes, {"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: zqnotes [--accessible] [--] FILE\nA notes pad.\n"))
      << help.out;
  EXPECT_NE(help.out.find("  -h, --help        display this help and exit\n"), std::string::npos);
  EXPECT_NE(help.out.find("#UZQNOTES FILE"), std::string::npos);
  // A program without a FILE shows neither "[--]" nor "FILE" in its usage line.
  EXPECT_TRUE(Read(kCalc, {"-h"}).out.starts_with("Usage: zqcalc [--accessible]\nA calc"));
  EXPECT_NE(help.out.find("      --accessible  read the screen out"), std::string::npos);
  const CompanionCommandLine version = Read(kCalc, {"--version"});
  EXPECT_EQ(version.out, "zqcalc " QL_VERSION "\n");
  EXPECT_EQ(version.exitCode, 0);
}

TEST(CompanionOptions, RefusedOptionsAndAMissingFile) {
  // All the cases use the program that needs a FILE. Where "a" is given, the FILE is present, so
  // the complaint can only come from the option.
  const struct {
    std::vector<std::string> arguments;
    std::string_view complaint;
  } cases[] = {
      {{"--colour"}, "zqnotes: unrecognized option '--colour'\n"},
      {{"-x", "a"}, "zqnotes: invalid option -- 'x'\n"},
      {{"--help=1"}, "zqnotes: option '--help' doesn't allow an argument\n"},
      {{"--accessible=yes", "a"}, "zqnotes: option '--accessible' doesn't allow an argument\n"},
      {{}, "zqnotes: missing FILE\n"},
  };
  for (const auto& c : cases) {
    const CompanionCommandLine line = Read(kNotes, c.arguments);
    EXPECT_FALSE(line.options);
    EXPECT_EQ(line.exitCode, 2);
    // The complaint comes first, then the usage line and the hint to --help, all in err, with exit
    // code 2.
    EXPECT_EQ(line.err, std::string(c.complaint) +
                            "Usage: zqnotes [--accessible] [--] FILE\nRun 'zqnotes --help' for "
                            "more information.\n");
  }
  // Started by the player without a FILE, the program says so in its window.
  EXPECT_TRUE(Read(kNotes, {"/ZQ"}).options);
}

// The player's rule: --accessible, or QLPLAY_ACCESSIBLE set to anything but empty or "0".
TEST(CompanionOptions, TheAccessibleModeByItsSwitchOrTheVariable) {
  // The switch wins over the variable, so "--accessible" with "0" is still on. The variable only
  // turns the mode on: null, empty and "0" all leave it off.
  const struct {
    std::vector<std::string> arguments;
    const char* variable;
    bool accessible;
  } cases[] = {
      {{}, nullptr, false},
      {{"--accessible"}, nullptr, true},
      {{"/ZQ", "--accessible"}, "0", true},
      {{"/ZQ"}, "1", true},
      {{}, "yes", true},
      {{}, "0", false},
      {{}, "", false},
      {{"--", "--accessible"}, nullptr, false},  // a FILE of that name
  };
  for (const auto& c : cases) {
    // The calculator needs no FILE, so the cases with no arguments still yield options to look at.
    const CompanionCommandLine line = Read(kCalc, c.arguments, c.variable);
    ASSERT_TRUE(line.options);
    EXPECT_EQ(line.options->accessible, c.accessible)
        << (c.variable != nullptr ? c.variable : "unset") << " " << c.arguments.size();
  }
  // The switch is not taken for the FILE, though it stands before it.
  EXPECT_EQ(Read(kNotes, {"--accessible", "n.txt"}).options->file, "n.txt");
}

}  // namespace
}  // namespace ql
