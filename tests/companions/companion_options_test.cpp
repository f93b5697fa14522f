// A companion's command line: help and version as the player answers them, the player's /ZQ
// switch, FILE.
#include "companions/companion_options.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

constexpr CompanionInfo kNotes{
    .name = "zqnotes", .purpose = "A notes pad.", .takesFile = true, .fileHelp = "the notes"};
constexpr CompanionInfo kCalc{.name = "zqcalc", .purpose = "A calculator."};

CompanionCommandLine Read(const CompanionInfo& info, std::vector<std::string> arguments) {
  return ReadCompanionCommandLine(info, arguments);
}

TEST(CompanionOptions, StartedByThePlayerOrFromAShell) {
  // As the player's launcher passes it: "zqnotes /ZQ  NOTES.TXT", split by the shell.
  const CompanionCommandLine player = Read(kNotes, {"/ZQ", "NOTES.TXT"});
  ASSERT_TRUE(player.options);
  EXPECT_TRUE(player.options->fromPlayer);
  EXPECT_EQ(player.options->file, "NOTES.TXT");
  const CompanionCommandLine shell = Read(kNotes, {"notes.txt", "ignored"});
  ASSERT_TRUE(shell.options);
  EXPECT_FALSE(shell.options->fromPlayer);
  EXPECT_EQ(shell.options->file, "notes.txt");
  EXPECT_EQ(Read(kNotes, {"--", "-dash.txt"}).options->file, "-dash.txt");
  EXPECT_TRUE(Read(kCalc, {"/zq"}).options->fromPlayer);
  EXPECT_TRUE(Read(kCalc, {}).options);
}

TEST(CompanionOptions, HelpAndVersionAsThePlayerAnswersThem) {
  const CompanionCommandLine help = Read(kNotes, {"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: zqnotes [--] FILE\nA notes pad.\n")) << help.out;
  EXPECT_NE(help.out.find("  -h, --help        display this help and exit\n"), std::string::npos);
  EXPECT_NE(help.out.find("#UZQNOTES FILE"), std::string::npos);
  EXPECT_EQ(Read(kCalc, {"-h"}).out.substr(0, 20), "Usage: zqcalc\nA calc");
  const CompanionCommandLine version = Read(kCalc, {"--version"});
  EXPECT_EQ(version.out, "zqcalc " QL_VERSION "\n");
  EXPECT_EQ(version.exitCode, 0);
}

TEST(CompanionOptions, RefusedOptionsAndAMissingFile) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view complaint;
  } cases[] = {
      {{"--colour"}, "zqnotes: unrecognized option '--colour'\n"},
      {{"-x", "a"}, "zqnotes: invalid option -- 'x'\n"},
      {{"--help=1"}, "zqnotes: option '--help' doesn't allow an argument\n"},
      {{}, "zqnotes: missing FILE\n"},
  };
  for (const auto& c : cases) {
    const CompanionCommandLine line = Read(kNotes, c.arguments);
    EXPECT_FALSE(line.options);
    EXPECT_EQ(line.exitCode, 2);
    EXPECT_EQ(line.err,
              std::string(c.complaint) +
                  "Usage: zqnotes [--] FILE\nRun 'zqnotes --help' for more information.\n");
  }
  // Started by the player without a FILE, the program says so in its window.
  EXPECT_TRUE(Read(kNotes, {"/ZQ"}).options);
}

}  // namespace
}  // namespace ql
