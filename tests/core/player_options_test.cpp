/*
 * Runs ReadPlayerCommandLine over tables of arguments and checks the result it hands back. The
 * values of the two mode variables go in as plain pointers, so the tests don't touch the process's
 * environment. A result either holds options to run with, leaving both texts empty, or holds no
 * options and carries an exit code with text in out (help, version) or err (a refusal). The tables
 * cover the run cases first, then the answered and refused ones, then which of several answers
 * wins and how the help text is laid out.
 */
#include "core/player_options.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

// Brackets keep word boundaries visible in a failure message: {"a b.qlt"} gives "[a b.qlt] ",
// while two separate words would give "[a] [b.qlt] ".
std::string Trace(const std::vector<std::string>& arguments) {
  std::string trace;
  for (const std::string& a : arguments)
    trace += "[" + a + "] ";
  return trace;
}

// A null restrictedVariable stands for an unset variable, which is a different input from the set
// but empty "".
struct OptionsCase {
  std::vector<std::string> arguments;
  const char* restrictedVariable;
  std::string testName;
  bool restricted;
};

TEST(PlayerCommandLine, ArgumentsToRunWith) {
  // The first bare word becomes the test name and later ones are dropped, yet options after them
  // still count. After "--" nothing is an option: {"--restricted", "--", "--help"} turns the mode
  // on and then takes "--help" as the name. For the variable, "1" and "yes" switch the mode on,
  // while null, "" and "0" leave it off.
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
      {{"-"}, nullptr, "-", false},
      {{"MATH", "ignored", "--restricted"}, nullptr, "MATH", true},
      {{"--", "MATH", "--bogus"}, nullptr, "MATH", false},
      {{"MATH"}, "1", "MATH", true},
      {{"MATH"}, "yes", "MATH", true},
      {{"MATH"}, "0", "MATH", false},
      {{"MATH"}, "", "MATH", false},
      {{"--restricted", "MATH"}, "0", "MATH", true},  // the option wins over the variable
  };
  for (const OptionsCase& c : cases) {
    // Null needs its own text here, because appending a null char pointer to a std::string is
    // undefined.
    SCOPED_TRACE(Trace(c.arguments) + (c.restrictedVariable ? c.restrictedVariable : "(unset)"));
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, c.restrictedVariable);
    // An ASSERT rather than an EXPECT, since the lines below dereference the optional. It leaves
    // the whole test, so the remaining cases don't run after such a failure.
    ASSERT_TRUE(line.options.has_value()) << line.err;
    EXPECT_EQ(line.options->testName, c.testName);
    EXPECT_EQ(line.options->restricted, c.restricted);
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(line.err, "");
  }
}

// The accessible mode is the taker's choice: the option or QLPLAY_ACCESSIBLE, as the restricted
// mode's variable reads.
TEST(PlayerCommandLine, TheAccessibleModeByOptionOrVariable) {
  struct Case {
    std::vector<std::string> arguments;
    const char* variable;
    bool accessible;
  };
  for (const Case& c : std::vector<Case>{{{"MATH"}, nullptr, false},
                                         {{"--accessible", "MATH"}, nullptr, true},
                                         {{"MATH", "--accessible"}, "0", true},
                                         {{"MATH"}, "1", true},
                                         {{"MATH"}, "", false},
                                         {{"MATH"}, "0", false}}) {
    SCOPED_TRACE(Trace(c.arguments) + (c.variable ? c.variable : "(unset)"));
    // The restricted variable is passed as null, so the check below that restricted stays false
    // shows the two modes are set independently.
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, nullptr, c.variable);
    ASSERT_TRUE(line.options.has_value()) << line.err;
    EXPECT_EQ(line.options->accessible, c.accessible);
    EXPECT_FALSE(line.options->restricted);
    EXPECT_EQ(line.options->testName, "MATH");
  }
  // rfind with position 0 can match only at the very start, so this is a prefix test; the usage
  // text that follows the complaint is left to the refusal test.
  EXPECT_EQ(ReadPlayerCommandLine({"--accessible=1"}, nullptr)
                .err.rfind("qlplay: option '--accessible' doesn't allow an argument", 0),
            0u);
}

// -C and --directory as make, tar and git take them: each relative to the one before, the
// directory in the same word or the next, wherever they stand among the other arguments.
TEST(PlayerCommandLine, DirectoriesToWorkIn) {
  // The directories are expected as given, in order and not joined into one path.
  struct DirectoryCase {
    std::vector<std::string> arguments;
    std::vector<std::string> directories;
    std::string testName;
  };
  // An empty value after "=" is accepted and kept as one empty entry. In {"--", "-C", "x"} the
  // "-C" comes after the end of options, so it is the test name, "x" is a surplus word and the
  // list stays empty.
  const std::vector<DirectoryCase> cases = {
      {{"-C", "tests", "MATH"}, {"tests"}, "MATH"},
      {{"-Ctests", "MATH"}, {"tests"}, "MATH"},
      {{"--directory=tests", "MATH"}, {"tests"}, "MATH"},
      {{"--directory", "tests", "MATH"}, {"tests"}, "MATH"},
      {{"MATH", "-C", "tests"}, {"tests"}, "MATH"},
      {{"-C", "a", "-C", "b c", "MATH"}, {"a", "b c"}, "MATH"},
      {{"-C", "-odd", "MATH"}, {"-odd"}, "MATH"},  // the value is never an option
      {{"--directory=", "MATH"}, {""}, "MATH"},
      {{"--", "-C", "x"}, {}, "-C"},
      {{"-C", "tests"}, {"tests"}, ""},
  };
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(Trace(c.arguments));
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, nullptr);
    ASSERT_TRUE(line.options.has_value()) << line.err;
    EXPECT_EQ(line.options->directories, c.directories);
    EXPECT_EQ(line.options->testName, c.testName);
  }
}

TEST(PlayerCommandLine, HelpAndVersionAreAnsweredWithoutARun) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"MATH", "--help"}}) {
    // The variable is set to "1" to show that a mode switched on from outside doesn't keep help
    // from being answered.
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
  // complaint is just the part between "qlplay: " and the usage lines, which are the same for
  // every case.
  struct RefusedCase {
    std::vector<std::string> arguments;
    std::string complaint;
  };
  // Abbreviated long options are refused: "--restrict" and "--dir=x" are unknown. An unknown
  // option is quoted with its "=value", whereas a known one that takes no value is named without
  // it, even when the value is empty as in "--help=". In "-xh" the x is refused before the h is
  // reached.
  const std::vector<RefusedCase> cases = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x", "MATH"}, "invalid option -- 'x'"},
      {{"-xh"}, "invalid option -- 'x'"},
      {{"MATH", "--restrict"}, "unrecognized option '--restrict'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"--restricted=1"}, "option '--restricted' doesn't allow an argument"},
      {{"--help="}, "option '--help' doesn't allow an argument"},
      {{"---restricted"}, "unrecognized option '---restricted'"},
      {{"MATH", "-C"}, "option requires an argument -- 'C'"},
      {{"--directory"}, "option '--directory' requires an argument"},
      {{"--dir=x"}, "unrecognized option '--dir=x'"},
  };
  for (const RefusedCase& c : cases) {
    // front() needs a non-empty list, so a case added here must have at least one argument.
    SCOPED_TRACE(c.arguments.front());
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, nullptr);
    EXPECT_FALSE(line.options.has_value());
    EXPECT_EQ(line.exitCode, 2);
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(line.err, "qlplay: " + c.complaint +
                            "\nUsage: qlplay [-C DIR] [--restricted] [--accessible] [--] [TEST]\n"
                            "Run 'qlplay --help' for more information.\n");
  }
}

// The first of help, version and a refused option decides, in the order they were given.
TEST(PlayerCommandLine, TheFirstAnsweringOptionDecides) {
  const std::string help = ReadPlayerCommandLine({"--help"}, nullptr).out;
  const std::string version = ReadPlayerCommandLine({"--version"}, nullptr).out;
  struct OrderCase {
    std::vector<std::string> arguments;
    int exitCode;
    // A reference, so the string it is bound to must outlive the table. That is why the empty text
    // is the named variable none: a temporary made from "" would be gone once the vector had
    // copied its elements.
    const std::string& out;
  };
  const std::string none;
  // Letters within one word are taken in order too: "-hx" answers help before x is looked at. In
  // the last case "--" turns both later words into plain arguments, so nothing is answered and the
  // exit code is 0 with no text.
  const std::vector<OrderCase> cases = {
      {{"--help", "--bogus"}, 0, help},
      {{"--bogus", "--help"}, 2, none},
      {{"--version", "--help"}, 0, version},
      {{"-h", "--version"}, 0, help},
      {{"-hx"}, 0, help},
      {{"-x", "--version"}, 2, none},
      {{"--", "--bogus", "--help"}, 0, none},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(Trace(c.arguments));
    const PlayerCommandLine line = ReadPlayerCommandLine(c.arguments, nullptr);
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_EQ(line.out, c.out);
    EXPECT_EQ(line.err.empty(), c.exitCode == 0) << line.err;
  }
}

TEST(PlayerCommandLine, HelpIsLaidOutInColumns) {
  const std::string help = ReadPlayerCommandLine({"--help"}, nullptr).out;
  EXPECT_EQ(help.rfind("Usage: qlplay [-C DIR] [--restricted] [--accessible] [--] [TEST]\n", 0), 0u)
      << help;
  // The 15 characters are the 14 visible ones and the newline, so the text must end exactly here.
  EXPECT_EQ(help.substr(help.size() - 15), "See qlplay(1).\n");
  // Each option and the argument start a line, and their descriptions share one column.
  std::size_t column = 0;
  for (const std::string_view item :
       {"  -C, --directory=DIR  ", "      --restricted  ", "      --accessible  ", "  -h, --help  ",
        "      --version  ", "  TEST  "}) {
    // The newline put in front makes the item match only at the start of a line, with its exact
    // indentation.
    const std::size_t at = help.find(std::string("\n") + std::string(item));
    ASSERT_NE(at, std::string::npos) << item;
    // at is the newline's position, so at + item.size() is the item's own last character, a space.
    // For "  TEST  ", 8 characters long, the search starts at at + 8 and skips any further padding
    // up to the description.
    const std::size_t text = help.find_first_not_of(' ', at + item.size());
    const std::size_t lineStart = at + 1;
    // 0 means not measured yet; it can't be a real column, since the item itself comes before the
    // description. The first item sets the column that the others must match.
    if (column == 0)
      column = text - lineStart;
    EXPECT_EQ(text - lineStart, column) << item;
  }
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // Requires the last line to end in a newline as well, and stops before npos could be used in
    // the arithmetic below.
    ASSERT_NE(end, std::string::npos);
    // The width leaves out the newline and is counted in bytes.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace ql
