/*
 * Writes a source or a compiled test into a scratch directory, runs CheckCommand on it and
 * compares the notes it prints with the commands the test holds. The fixture's Check does the
 * writing and running, leaves the exit status in status_ and returns the error text without the
 * directory. Most expectations rest on kSource, whose commands kNotes spells out line by line, so
 * the two have to change together. The other tests bring small sources of their own for ignored
 * sections and control characters.
 */
#include "authoring/command_list.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "authoring/test_compiler.hpp"
#include "quorlin/quorlin_commands.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

// A test that starts programs from every place that can, and pauses and plays besides.
const std::string kSource = R"(title = "Trust"
follow_up_program = "AFTER"
end_command = "#UEND,NOW"
start_commands = [
  "#D1",
  "#ZSHOW SLIDES.DAT",
  "#PSONG.MUS",
  "ZNOT RUN: no #",
]

[band_commands]
10 = "#ZTOP,X,Y"
3 = "#D2"

[[utilities]]
title = "Calculator"
command = "#UZQCALC"

[[questions]]
text = "Q"
choices = 1
answer = 1
more = "#UHINT A"
explanation = """
#U,EXPLAIN
#D1"""

[[questions]]
text = "R"
choices = 1
answer = 1
explanation = "#uLOWER CASE DOES NOTHING"
)";

class CommandList : public ::testing::Test {
 protected:
  // Returns what went to the error stream; the output stream has to stay empty. With no
  // playerDirectory the notes say just "the player's directory" and name no path.
  std::string Check(const std::string& name, const std::string& bytes,
                    const std::string& playerDirectory = {}) {
    const fs::path path = dir_.path() / name;
    // The stream is a temporary, closed at the end of this statement, so all the bytes are in the
    // file before CheckCommand opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    std::ostringstream out;
    std::ostringstream err;
    status_ = CheckCommand(path, {out, err}, playerDirectory);
    EXPECT_THAT(out.str(), IsEmpty());
    // Paths as the test reads them: from the file name on.
    std::string text = err.str();
    // Loops because the directory stands in front of every finding, not just the first; without
    // this the expected texts would depend on where the scratch directory lies.
    for (std::size_t at; (at = text.find(dir_.path().string() + "/")) != std::string::npos;)
      text.erase(at, dir_.path().string().size() + 1);
    return text;
  }
  testing_support::TempDirectory dir_{"command_list"};
  // Starts at -1 so that a status read before Check has run can't pass for success.
  int status_ = -1;
};

const std::string kNotes =
    "T.toml: note: the test runs 7 programs; 'qlplay --restricted' plays it without running "
    "any\n"
    "T.toml:2:21: note: follow_up_program runs \"AFTER\" along the search path, after loading and "
    "after each group of command lines\n"
    "T.toml:3:15: note: end_command runs \"END NOW\" from the player's directory\n"
    "T.toml:5:3: note: start command 1 pauses for \"1\" seconds or until a key\n"
    "T.toml:6:3: note: start command 2 runs \"SHOW SLIDES.DAT\" from the player's directory, "
    "swapped out\n"
    "T.toml:7:3: note: start command 3 plays the music file \"SONG.MUS\"\n"
    "T.toml:12:6: note: the command of band 10 runs \"TOP X,Y\" along the search path, swapped "
    "out\n"
    "T.toml:13:5: note: the command of band 3 pauses for \"2\" seconds or until a key\n"
    "T.toml:17:11: note: utility 1 runs \"ZQCALC\" from the player's directory: the calculator, "
    "a companion program shipped with the player\n"
    "T.toml:23:9: note: question 1 more runs \"HINT A\" from the player's directory\n"
    "T.toml:25:1: note: question 1 explanation runs \" EXPLAIN\" from the player's directory\n"
    "T.toml:26:1: note: question 1 explanation pauses for \"1\" seconds or until a key\n";

TEST_F(CommandList, CheckListsEveryCommandOfASourceWithItsLine) {
  const std::string text = Check("T.toml", kSource);
  EXPECT_EQ(status_, 0) << text;
  // Compares from the first note to the end of the output, so an extra note or another order fails
  // too.
  EXPECT_EQ(text.substr(text.find("T.toml: note:")), kNotes);
}

// Where the player on this machine would take a program from, named where quorlin knows it.
TEST_F(CommandList, TheProgramDirectoryOfThisMachineIsNamed) {
  const std::string text = Check("T.toml", kSource, "/usr/libexec/qlplay/");
  EXPECT_NE(text.find("utility 1 runs \"ZQCALC\" from the player's directory "
                      "(/usr/libexec/qlplay/ on this machine): the calculator"),
            std::string::npos)
      << text;
  // "#ZTOP,X,Y" is the comma form of Z, which is looked up along the search path, so the directory
  // must not appear in its note.
  EXPECT_NE(text.find("the command of band 10 runs \"TOP X,Y\" along the search path, swapped "
                      "out\n"),
            std::string::npos)
      << text;
}

TEST_F(CommandList, ATestFileHasItsProgramsListedByPart) {
  Diagnostics findings;
  const std::optional<std::string> bytes = CompileTestSource(kSource, "T.toml", {}, findings);
  ASSERT_TRUE(bytes.has_value()) << findings.Format("T.toml");
  // A compiled test has no source lines to point at: its notes carry the file name alone, without
  // line and column.
  const std::string text = Check("T.QLT", *bytes);
  EXPECT_EQ(status_, 0) << text;
  EXPECT_NE(text.find("T.QLT: note: the test runs 7 programs"), std::string::npos) << text;
  EXPECT_NE(text.find("T.QLT: note: question 1 more runs \"HINT A\""), std::string::npos) << text;
}

TEST_F(CommandList, SectionsThePlayerIgnoresAreNotListed) {
  const std::string text =
      Check("T.toml",
            "title = \"T\"\nstart_commands = [\"#UFIRST\"]\n"
            "[options]\nstart_commands = false\nshow_results = false\nutilities_menu = false\n"
            "[band_commands]\n10 = \"#UTOP\"\n"
            "[[utilities]]\ntitle = \"U\"\ncommand = \"#UTOOL\"\n"
            "[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n"
            "more = \"Words\\n#Pnot a program\"\n");
  // Only the "more" text is obeyed: its music, and no program.
  const std::size_t note = text.find(": note: ");
  ASSERT_NE(note, std::string::npos) << text;
  // Equality up to the end of the text also rules out a count of programs and a note for FIRST,
  // TOP or TOOL, whose sections are switched off in the options.
  EXPECT_EQ(text.substr(note), ": note: question 1 more plays the music file \"not a program\"\n")
      << text;
}

// Escape sequences in a hostile test would erase or fake the lines that say what it runs:
// they are shown, never sent. A character of the code page comes out as the host gets it.
TEST_F(CommandList, ControlCharactersOfACommandAreShownNotSent) {
  const std::string source =
      "title = \"T\"\nstart_commands = [\"#Urm -rf ~\\u001b[2K\\u001b[1A\\b\", "
      "\"#PCAF\u00c9\\u0007.MUS\"]\n"
      "[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n";
  const std::string notes =
      "note: start command 1 runs \"rm -rf ~\\x1b[2K\\x1b[1A\\x08\" from the player's directory\n"
      "T.toml:2:53: note: start command 2 plays the music file \"CAF\u00c9\\x07.MUS\"\n";
  const std::string text = Check("T.toml", source);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find(notes), std::string::npos) << text;

  Diagnostics findings;
  const std::optional<std::string> bytes = CompileTestSource(source, "T.toml", {}, findings);
  ASSERT_TRUE(bytes.has_value()) << findings.Format("T.toml");
  const std::string fromTest = Check("T.QLT", *bytes);
  EXPECT_EQ(fromTest.find('\x1b'), std::string::npos) << fromTest;
  EXPECT_NE(fromTest.find("T.QLT: note: start command 1 runs \"rm -rf ~\\x1b[2K\\x1b[1A\\x08\""),
            std::string::npos)
      << fromTest;
  EXPECT_NE(fromTest.find("plays the music file \"CAF\u00c9\\x07.MUS\""), std::string::npos)
      << fromTest;
}

}  // namespace
}  // namespace ql
