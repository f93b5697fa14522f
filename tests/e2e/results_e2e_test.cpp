// Results written by the real player at a terminal: two runs of a class into one results file,
// one test with the player's wording and one with replaced texts, the report printed to a file
// target, and the file read back as quorlin results reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "gradebook/results_export.hpp"
#include "pty_input.hpp"
#include "support/class_of_players.hpp"
#include "support/headless_rig.hpp"
#include "support/scratch_dir.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::kStartMs;
using testing::kTimeoutMs;

// The class's test with its results saved to CLASS.QLD and printed; with a fixed results file
// only custom details are asked.
TestImage CapitalsTest(bool replacedTexts) {
  TestImage image = testing_support::ClassTest("CLASS");
  image.SetOption(TestOption::PrintResults, true);
  image.SetOption(TestOption::ResultsTrailer, true);
  image.resultsTrailer = {"Signed: ________"};
  if (replacedTexts) {
    image.SetOption(TestOption::CustomTexts, true);
    image.customTexts = {"22 Titre :", "33 Fausses =", "35 Mal r\x82pondu :"};
  }
  return image;
}

PtyTerminal::Options PrintingToAFile() {
  PtyTerminal::Options options;
  options.env.emplace_back("QLPLAY_PRINTER", "./printed.txt");
  return options;
}

// One taker at the terminal: the name, then B (right) and B (wrong).
void AnswerTheTest(PtyTerminal& term, const std::string& taker) {
  ASSERT_TRUE(term.WaitForText("Your name, please", kStartMs)) << term.ScreenText();
  term.Send(taker + "\r");
  ASSERT_TRUE(term.WaitForText("1 / 2", kTimeoutMs)) << term.ScreenText();
  term.Send("b");
  ASSERT_TRUE(term.WaitForText("Right!", kTimeoutMs)) << term.ScreenText();
  term.Send("c");
  ASSERT_TRUE(term.WaitForText("2 / 2", kTimeoutMs)) << term.ScreenText();
  term.Send("b");
  ASSERT_TRUE(term.WaitForText("Continue", kTimeoutMs)) << term.ScreenText();
  term.Send("c");
}

void TakeTest(const std::string& taker) {
  PtyTerminal term({QL_QLPLAY_PATH, "CAPS"}, PrintingToAFile());
  AnswerTheTest(term, taker);
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << term.ScreenText();
}

// The taker sees only the test's words for a printer that is not ready; once the terminal is
// given back, standard error says why.
TEST(ResultsE2E, APrinterThatIsNotReadySaysWhyAfterTheScreen) {
  testing_support::ScratchDir dir("printer_why");
  std::ofstream("CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(false));
  PtyTerminal::Options options;
  options.env.emplace_back("QLPLAY_PRINTER", "./no/such/dir/printed.txt");
  PtyTerminal term({QL_QLPLAY_PATH, "CAPS"}, options);
  AnswerTheTest(term, "Ada Lovelace");
  ASSERT_TRUE(term.WaitForText("Printer not ready.", kTimeoutMs)) << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("no/such/dir"), std::string::npos);
  term.Send("0");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << term.ScreenText();
  const std::string& out = term.Output();
  const std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(out.find("qlplay: the report was not printed: the report file "
                     "./no/such/dir/printed.txt cannot be made in ./no/such/dir/",
                     left),
            std::string::npos)
      << out.substr(left);
}

// -C plays a test where it is, as if the player had been started there: the test, its results
// and the report file are in that directory, and nothing is left where the shell is.
TEST(ResultsE2E, DirectoryOptionPlaysAndSavesThere) {
  testing::TempDirectory dir;
  std::filesystem::create_directory("class");
  std::ofstream("class/CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(false));
  PtyTerminal term({QL_QLPLAY_PATH, "-C", "class", "CAPS"}, PrintingToAFile());
  AnswerTheTest(term, "Ada Lovelace");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << term.ScreenText();
  EXPECT_NE(testing_support::ReadFile("class/CLASS.QLD").find("Filename = CAPS.QLT\r\n"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("class/printed.txt"));
  EXPECT_EQ(dir.EntryCount(), 1u);  // only class/
}

// A test named with its directory is looked for in the current directory, as it always was;
// after the screen, one line says what was dropped and how -C plays it.
TEST(ResultsE2E, ATestNotFoundSaysOnStderrThatItsDirectoryWasDropped) {
  testing::TempDirectory dir;
  std::filesystem::create_directory("class");
  std::ofstream("class/CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(false));
  PtyTerminal term({QL_QLPLAY_PATH, "class/CAPS"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("I cannot find the file CAPS.QLT", kStartMs)) << term.ScreenText();
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << term.ScreenText();
  const std::string& out = term.Output();
  const std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  const std::size_t note = out.find("qlplay: ", left);
  ASSERT_NE(note, std::string::npos) << out.substr(left);
  EXPECT_EQ(out.substr(note),
            "qlplay: CAPS.QLT was not played: there is no such file in the current directory; "
            "the directory class/ of its name was dropped, and 'qlplay -C class/ CAPS' plays it "
            "there\r\n");
}

// A directory -C cannot enter ends before any screen, with the system's reason.
TEST(ResultsE2E, ADirectoryThatCannotBeEnteredEndsAtOnce) {
  testing::TempDirectory dir;
  PtyTerminal term({QL_QLPLAY_PATH, "-C", "nowhere", "CAPS"}, PtyTerminal::Options{});
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 1);
  EXPECT_EQ(term.Output(),
            "qlplay: cannot change to directory 'nowhere': No such file or directory\r\n");
  EXPECT_FALSE(term.AltScreen());
}

TEST(ResultsE2E, AClassSavesToOneFileThatReadsBack) {
  testing::TempDirectory dir;
  std::ofstream("CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(false));
  TakeTest("Mary Ann Williamson");
  std::ofstream("CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(true));
  TakeTest("Al Ng");

  const std::string file = testing_support::ReadFile("CLASS.QLD");
  EXPECT_TRUE(
      file.starts_with("Test Title : Capitals\r\nMaximum Questions = 2\r\n"
                       "Filename = CAPS.QLT\r\nCreated 2024/03/07\r\n"))
      << file;
  EXPECT_NE(file.find("\r\nTitre : Capitals\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nMal r\x82pondu :\r\n   2(B) \r\n"), std::string::npos) << file;

  const ResultsFileContents contents = ReadResultsRecords(file);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.rows.size(), 2u);
  for (const ResultsRow& row : contents.rows) {
    EXPECT_EQ(row.title, "Capitals");
    EXPECT_EQ(row.fileName, "CAPS.QLT");
    EXPECT_EQ(row.attempted, 2);
    EXPECT_EQ(row.percentage, 50);
    ASSERT_EQ(row.incorrectAnswers.size(), 1u);
    EXPECT_EQ(row.incorrectAnswers[0].question, 2);
    EXPECT_EQ(row.incorrectAnswers[0].answer, 'B');
    EXPECT_EQ(row.correctAnswers, std::vector<int>{1});
  }
  EXPECT_EQ(contents.rows[0].details, std::vector<std::string>{"Mary Ann Williamson"});
  EXPECT_EQ(contents.rows[1].details, std::vector<std::string>{"Al Ng"});

  // Both reports, in UTF-8, each ending with its form feed.
  const std::string printed = testing_support::ReadFile("printed.txt");
  EXPECT_NE(printed.find("Filename = CAPS.QLT\r\n"), std::string::npos);
  EXPECT_NE(printed.find("          Mary Ann Williamson\r\n"), std::string::npos);
  EXPECT_NE(printed.find("Mal r\u00E9pondu :\r\n"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\x0C'), 2);
  EXPECT_TRUE(printed.ends_with("Signed: ________\r\n\x0C\r\n"));
}

// A disk that fills up under the player: a file-size limit of 1 KB (bash counts in KB), which
// the file already reaches. The run ends with the error box and exit code 1, and the earlier
// records are as they were; nothing is printed after the failed save.
TEST(ResultsE2E, AFullDiskEndsWithTheErrorAndKeepsTheEarlierRecords) {
  testing::TempDirectory dir;
  std::ofstream("CAPS.QLT", std::ios::binary) << WriteTestFile(CapitalsTest(false));
  const std::string earlier = "Test Title : Capitals\r\n" + std::string(990, '.') + "\r\n";
  std::ofstream("CLASS.QLD", std::ios::binary) << earlier;
  PtyTerminal term({"/bin/bash", "-c", "ulimit -f 1 && exec \"$0\" CAPS", QL_QLPLAY_PATH},
                   PrintingToAFile());
  AnswerTheTest(term, "Al");
  ASSERT_TRUE(term.WaitForText("Disk write error (full?)", kTimeoutMs)) << term.ScreenText();
  EXPECT_NE(term.ScreenText().find("Abnormal exit: - Error: 101 - Disk write error (full?)"),
            std::string::npos)
      << term.ScreenText();
  term.Send(" ");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 1) << term.ScreenText();
  EXPECT_EQ(testing_support::ReadFile("CLASS.QLD"), earlier);
  EXPECT_FALSE(std::filesystem::exists("printed.txt"));
}

}  // namespace
}  // namespace ql
