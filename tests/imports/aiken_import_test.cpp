/*
 * Feeds small Aiken banks to the importer as strings and reads the source it returns back with the
 * source reader, so most checks are made on the resulting questions and not on the source's
 * spelling. Import and reading back each collect findings in a Diagnostics of their own, which
 * shows which step complained. The very long line is checked on the source text itself, because
 * that import ends in an error. A table of faulty banks then pins the first finding of each, with
 * its line and column.
 */
#include "imports/aiken_import.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "authoring/source_reader.hpp"

namespace ql {
namespace {

using ::testing::ElementsAre;

// The bank mixes what real files bring: a byte order mark, CR LF and plain LF line ends, and both
// ways of marking a choice, "A." and "B)". None of it may show in the findings or, but for the
// mark as written, in the texts.
TEST(AikenImport, GivesASourceThatReadsBackAsTheQuestions) {
  Diagnostics findings;
  const std::string source = ImportAiken(
      "\xEF\xBB\xBFWhat is the capital of France?\r\n"
      "A. Berlin\r\n"
      "B) Paris\r\n"
      "ANSWER: B\r\n"
      "\r\n"
      "Which of these is a \"prime\" number?\n"
      "A. 4\n"
      "B. 6\n"
      "C. 7\n"
      "ANSWER: C\n",
      "Geography", findings);
  EXPECT_EQ(findings.Format("bank.txt"), "");

  Diagnostics readFindings;
  const TestSource test = ReadTestSource(source, "bank.toml", {}, readFindings);
  EXPECT_EQ(readFindings.Format("bank.toml"), "") << source;
  EXPECT_EQ(test.image.title, "Geography");
  // A fatal check, since the lines below index the questions.
  ASSERT_EQ(test.image.questions.size(), 2u);
  EXPECT_THAT(test.image.questions[0].text,
              ElementsAre("What is the capital of France?", "A. Berlin", "B) Paris"));
  EXPECT_EQ(test.image.questions[0].choiceCount, 2);
  // Answers count from 1, so the letter B is 2 here and C is 3 in the second question.
  EXPECT_EQ(test.image.questions[0].correctAnswer, 2);
  EXPECT_THAT(test.image.questions[1].text.front(), "Which of these is a \"prime\" number?");
  EXPECT_EQ(test.image.questions[1].correctAnswer, 3);
  EXPECT_TRUE(test.image.HasOption(TestOption::LetterLabels));
  // The class's results are kept unless the teacher says otherwise.
  EXPECT_TRUE(test.image.HasOption(TestOption::SaveResults));
}

TEST(AikenImport, WrapsLinesTooLongForTheScreen) {
  Diagnostics findings;
  // Two such words after "A. " make 64 characters and fit a line of 78; a third would make 95 and
  // has to wrap.
  const std::string longChoice(30, 'x');
  const std::string source =
      ImportAiken("Question " + std::string(100, 'q') + " end\nA. " + longChoice + " " +
                      longChoice + " " + longChoice + "\nANSWER: A\n",
                  "T", findings);
  Diagnostics readFindings;
  const TestSource test = ReadTestSource(source, "t.toml", {}, readFindings);
  ASSERT_EQ(test.image.questions.size(), 1u);
  const BlockLines& text = test.image.questions[0].text;
  ASSERT_EQ(text.size(), 5u);
  // The word of 100 characters does not start on this line: it gets lines of its own, 78
  // characters and then the remaining 22, which " end" joins.
  EXPECT_EQ(text[0], "Question");
  EXPECT_EQ(text[1], std::string(78, 'q'));  // a word longer than a line is cut
  EXPECT_EQ(text[2], std::string(22, 'q') + " end");
  EXPECT_EQ(text[3], "A. " + longChoice + " " + longChoice);
  EXPECT_EQ(text[4], "   " + longChoice);  // continuation lines of a choice are indented
}

// A line as long as a question may be wraps into screen lines that keep every word, in their
// order (the time it takes is measured in bench/).
TEST(AikenImport, AVeryLongLineWrapsWhole) {
  // The accented letter takes two bytes in UTF-8, so a wrap that counted bytes would differ from
  // one that counts characters. The loop stops about 100 bytes short of the cap, which leaves room
  // for the last word it adds.
  std::string line;
  for (int w = 0; line.size() < kMaxBankQuestion - 100; ++w)
    line += "w\u00E9rd" + std::to_string(w) + " ";
  // Without its last blank the line can equal the pieces joined again below.
  line.pop_back();
  Diagnostics findings;
  const std::string source = ImportAiken(line + "\nA. x\nANSWER: A\n", "T", findings);
  // Far more than a screen: the import says so at the question's line, as a build would.
  EXPECT_THAT(findings.Format("bank.txt"),
              ::testing::MatchesRegex("bank.txt:1: error: question 1 has [0-9]+ lines; a text "
                                      "holds at most 25\n"));

  // The question's lines in the source, between text = """ and the choice.
  std::istringstream in(source);
  // If the opening line is never found, both loops run out and the comparison with the line fails
  // on an empty question.
  std::string piece, question;
  while (std::getline(in, piece) && piece != "text = \"\"\"") {
  }
  const auto characters = [](std::string_view text) {
    // Counts characters by leaving out UTF-8 continuation bytes, whose top two bits are 10: C3 A9
    // counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  };
  std::size_t pieces = 0;
  while (std::getline(in, piece) && piece != "A. x") {
    EXPECT_LE(characters(piece), 78u) << piece;
    // Each break took the place of one blank, so one blank between pieces restores the line.
    question += (question.empty() ? "" : " ") + piece;
    ++pieces;
  }
  EXPECT_EQ(question, line);
  EXPECT_GT(pieces, characters(line) / 78);
}

struct BadBank {
  const char* name;
  const char* bank;
  const char* finding;
};

// Each bank is a test of its own, named after its first field.
class AikenImportErrors : public ::testing::TestWithParam<BadBank> {};

TEST_P(AikenImportErrors, ReportsTheLine) {
  Diagnostics findings;
  ImportAiken(GetParam().bank, "T", findings);
  const std::string report = findings.Format("bank.txt");
  // Only the first finding is compared, so whatever a bank brings up after its first fault does
  // not matter here.
  EXPECT_EQ(report.substr(0, report.find('\n')), GetParam().finding);
}

// Columns count from 1. In "ANSWER: C" the wrong letter stands at column 9, while "ANSWER:"
// without a letter is reported at column 8, just past its end. Banks without any question have no
// line to point at, so their finding names only the file.
INSTANTIATE_TEST_SUITE_P(
    Table, AikenImportErrors,
    ::testing::Values(
        BadBank{"NoAnswer", "Q?\nA. x\nB. y\n\nQ2?\nA. x\nANSWER: A\n",
                "bank.txt:1:1: error: question has no ANSWER line"},
        BadBank{"AnswerOutside", "Q?\nA. x\nB. y\nANSWER: C\n",
                "bank.txt:4:9: error: ANSWER must be one of the letters A to B"},
        BadBank{"AnswerMissingLetter", "Q?\nA. x\nANSWER:\n",
                "bank.txt:3:8: error: ANSWER must be A, the question's only choice"},
        BadBank{"OutOfOrder", "Q?\nA. x\nC. y\nANSWER: A\n",
                "bank.txt:3:1: error: choice C where B was expected"},
        BadBank{"SevenChoices", "Q?\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\nG. g\nANSWER: A\n",
                "bank.txt:8:1: error: more than 6 choices; a question offers A to F"},
        BadBank{"NoChoices", "Q?\nANSWER: A\n", "bank.txt:2:1: error: question has no choices"},
        BadBank{"ChoiceFirst", "A. x\n",
                "bank.txt:1:1: error: a choice with no question before it"},
        BadBank{"AnswerFirst", "ANSWER: A\n",
                "bank.txt:1:1: error: an ANSWER line with no question before it"},
        BadBank{"TextAfterChoices", "Q?\nA. x\nmore words\nANSWER: A\n",
                "bank.txt:3:1: error: text after the choices; expected the next choice or an "
                "ANSWER line"},
        BadBank{"Empty", "",
                "bank.txt: error: the bank holds no questions (each ends in an "
                "ANSWER line)"},
        BadBank{"OnlyBlankLines", "\n \t\r\n\n",
                "bank.txt: error: the bank holds no questions (each ends in an ANSWER line)"},
        BadBank{"OnlyAByteOrderMark", "\xEF\xBB\xBF",
                "bank.txt: error: the bank holds no questions (each ends in an ANSWER line)"}),
    [](const ::testing::TestParamInfo<BadBank>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ql
