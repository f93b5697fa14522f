#include "core/player_options.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

struct OptionsCase {
  std::vector<std::string> arguments;
  const char* restrictedVariable;
  std::string testName;
  bool restricted;
};

TEST(PlayerCommandLine, ArgumentsToRunWith) {
  const std::vector<OptionsCase> cases = {
      {{}, nullptr, "", false},
      {{"MATH"}, nullptr, "MATH", false},
      {{"C:\\TESTS\\MATH.QLT"}, nullptr, "C:\\TESTS\\MATH.QLT", false},
      {{"a b.qlt"}, nullptr, "a b.qlt", false},
      {{"MATH", "ignored", "words"}, nullptr, "MATH", false},
      {{"--restricted", "MATH"}, nullptr, "MATH", true},
      {{"MATH", "--restricted"}, nullptr, "MATH", true},
      {{"--restricted"}, nullptr, "", true},
      {{"--", "-odd"}, nullptr, "-odd", false},
      {{"--restricted", "--", "--help"}, nullptr, "--help", true},
      {{"MATH"}, "1", "MATH", true},
      {{"MATH"}, "yes", "MATH", true},
      {{"MATH"}, "0", "MATH", false},
      {{"MATH"}, "", "MATH", false},
      {{"--restricted", "MATH"}, "0", "MATH", true},  // the option wins over the variable
  };
  for (const OptionsCase& c : cases) {
    std::string trace;
    for (const std::string& a : c.arguments)
      trace += "[" + a + "] ";
    SCOPED_TRACE(trace + (c.restrictedVariable ? c.restrictedVariable : "(unset)"));
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, c.restrictedVariable);
    ASSERT_TRUE(line.options.has_value()) << line.err;
    EXPECT_EQ(line.options->testName, c.testName);
    EXPECT_EQ(line.options->restricted, c.restricted);
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(line.err, "");
  }
}

TEST(PlayerCommandLine, HelpAndVersionAreAnsweredWithoutARun) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"MATH", "--help"}}) {
    const PlayerCommandLine line = ReadPlayerCommandLine(arguments, "1");
    EXPECT_FALSE(line.options.has_value());
    EXPECT_EQ(line.exitCode, 0);
    EXPECT_NE(line.out.find("--restricted"), std::string::npos) << line.out;
    EXPECT_NE(line.out.find("TEST"), std::string::npos);
    EXPECT_EQ(line.err, "");
  }
  const PlayerCommandLine version = ReadPlayerCommandLine({"--version"}, nullptr);
  EXPECT_FALSE(version.options.has_value());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("qlplay ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
}

TEST(PlayerCommandLine, UnknownOptionsAreRefusedWithTheUsage) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"-x", "MATH"}, {"MATH", "--restrict"}}) {
    SCOPED_TRACE(arguments.front());
    const PlayerCommandLine line = ReadPlayerCommandLine(arguments, nullptr);
    EXPECT_FALSE(line.options.has_value());
    EXPECT_EQ(line.exitCode, 2);
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(line.err.rfind("qlplay: ", 0), 0u) << line.err;
    EXPECT_NE(line.err.find("Usage: qlplay [--restricted] [--] [TEST]"), std::string::npos);
  }
}

}  // namespace
}  // namespace ql
