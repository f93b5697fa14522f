/*
 * Checks the text of a results record byte by byte, along with the small helpers for dates, answer
 * letters and sorting answers. SortAnswers splits the questions taken into the wrong and right
 * lists of a RunRecord, and FormatResultsRecord turns such a record and the screen texts into
 * lines. Whole records are compared with expected files; the edges of the line layout are checked
 * by searching the text for a short passage with its line ends.
 */
#include "core/results_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.hpp"
#include "support/results_fixtures.hpp"

namespace ql {
namespace {

// Brace initialization refuses to narrow an int that is not a constant, so the conversion is
// spelled out here once.
std::uint16_t Q(int n) {
  return static_cast<std::uint16_t>(n);
}

TEST(TwoDigits, LeadingZeroBelowTen) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(10), "10");
  EXPECT_EQ(TwoDigits(99), "99");
}

TEST(CreatedDate, YearWithAllItsDigits) {
  // The date is packed with years since 1980 from bit 9 up, the month in the four bits from bit 5
  // and the day in the low five.
  EXPECT_EQ(CreatedDateText(kMarch7th2024), "2024/03/07");
  EXPECT_EQ(CreatedDateText(0x0021), "1980/01/01");
  // All bits set is 1980 + 127, month 15 and day 31: the fields are printed as they are, with no
  // check for a real date.
  EXPECT_EQ(CreatedDateText(0xFFFF), "2107/15/31");  // whatever the header holds
}

TEST(ResultCharacter, AnswerLetterWhateverTheLabels) {
  EXPECT_EQ(ResultCharacter(1), 'A');
  EXPECT_EQ(ResultCharacter(6), 'F');
  EXPECT_EQ(ResultCharacter(NotAnswered), 'X');
}

TEST(SortAnswers, WrongEntriesKeepTheirResultsRightOnesTheirNumbers) {
  OrderList order;
  order.Entry(1) = {Q(4), 2};
  order.Entry(2) = {Q(9), 1};
  order.Entry(3) = {Q(2), NotAnswered};
  order.Entry(4) = {Q(7), 3};  // beyond the questions taken
  RunRecord record;
  // The 3 is the number of questions taken and the function supplies the right answer, here 2 for
  // each. Question 4 matches it, 9 has another answer and 2 has none, so one is right and two are
  // wrong.
  SortAnswers(record, order, 3, [](int) { return 2; });
  EXPECT_EQ(record.right, std::vector<int>({4}));
  ASSERT_EQ(record.wrong.size(), 2u);
  // 9 stays ahead of 2: the list keeps the order in which the questions were asked.
  EXPECT_EQ(record.wrong[0], (OrderEntry{Q(9), 1}));
  EXPECT_EQ(record.wrong[1], (OrderEntry{Q(2), NotAnswered}));
  // One of three is 33.3 percent, given as a whole number.
  EXPECT_EQ(record.PercentageRight(), 33);
}

struct RecordCase {
  const char* expectedFile;
  // A plain function pointer, which the lambdas below convert to because they capture nothing. The
  // record is built when the test runs, not when the suite is registered.
  RunRecord (*make)();
};

class ResultsRecordFile : public testing::TestWithParam<RecordCase> {};

TEST_P(ResultsRecordFile, MatchesTheExpectedBytes) {
  EXPECT_EQ(FormatResultsRecord(GetParam().make(), DefaultTexts()),
            ReadTestData(GetParam().expectedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ResultsRecordFile,
    testing::Values(
        // Questions 3 and 12 answered 2 and 4: "   3(B)   12(D) ".
        RecordCase{"two_wrong.qld",
                   [] {
                     RunRecord r = MathRecord();
                     for (int n : Range(1, 12))
                       if (n == 3)
                         r.wrong.push_back({Q(3), 2});
                       else if (n == 12)
                         r.wrong.push_back({Q(12), 4});
                       else
                         r.right.push_back(n);
                     return r;
                   }},
        // 20 wrong: lines of 9, 9 and 2; the quit ones show as X.
        RecordCase{"twenty_wrong.qld",
                   [] {
                     RunRecord r = MathRecord();
                     r.totalQuestions = 25;
                     // Answers run from 1 to 6 and start over, so question 15 has answer 3; 16 to
                     // 20 were not answered.
                     for (int n : Range(1, 20))
                       r.wrong.push_back({Q(n), static_cast<std::uint8_t>(n <= 15 ? (n - 1) % 6 + 1
                                                                                  : NotAnswered)});
                     r.right = Range(21, 25);
                     return r;
                   }},
        // All right: no incorrect list, two empty lines, then the correct list.
        RecordCase{"all_right.qld",
                   [] {
                     RunRecord r = MathRecord();
                     r.sequential = false;
                     r.answerShown = true;
                     r.retakeAllowed = false;
                     r.details = {"Al"};
                     // Out of numerical order on purpose, to go with sequential being false.
                     r.right = {7, 2, 11, 4, 9};
                     return r;
                   }},
        // All wrong: the incorrect list and no correct list.
        RecordCase{"all_wrong.qld",
                   [] {
                     RunRecord r = MathRecord();
                     r.wrong = {{Q(1), 1}, {Q(2), 6}, {Q(3), NotAnswered}};
                     return r;
                   }}),
    [](const testing::TestParamInfo<RecordCase>& info) {
      std::string name = info.param.expectedFile;
      // The part before the dot becomes the name of the test, as test names may not contain a dot:
      // "two_wrong.qld" gives two_wrong. The stems must therefore differ.
      return name.substr(0, name.find('.'));
    });

TEST(ResultsRecord, ReplacedTextsCustomDetailsAndTrailerInCodePage437) {
  ScreenTexts texts = DefaultTexts();
  texts[txtTestTitle] = "Titre :";
  texts[txtMaxQuestions] = "Questions au total =";
  texts[txtFilename] = "Fichier =";
  texts[txtCreated] = "Cr\x82\x82 le";
  texts[txtSequential] = "Ordre du fichier";
  // 0x82 is an accented e in code page 437. The literal is split after it because a hex escape
  // takes in all hex digits that follow, and the next letter e would count as one. A letter such
  // as p ends the escape by itself, so other texts need no split.
  texts[txtAnswerShown] =
      "R\x82ponse montr\x82"
      "e";
  texts[txtRetakeAllowed] = "Reprise permise";
  texts[txtQuestionsAttempted] =
      "Questions pos\x82"
      "es :";
  texts[txtIncorrect] = "Fausses =";
  texts[txtPercentage] = "R\x82ussite =";
  texts[txtIncorrectList] = "Mal r\x82pondu :";
  texts[txtCorrectList] = "Bien r\x82pondu :";

  RunRecord r;
  r.title =
      "Alg\x82"
      "bre";
  r.totalQuestions = 4;
  r.testName = "Alg";
  // Packs 31 December 1999, since 1980 + 19 is 1999.
  r.createdDate = (19 << 9) | (12 << 5) | 31;
  r.sequential = r.answerShown = r.retakeAllowed = true;
  r.details = {"Mary Ann Williamson", "Classe 4B", ""};
  r.wrong = {{Q(2), 3}};
  r.right = {1, 3, 4};
  r.trailer = std::vector<std::string>{"Bonne chance !", "Caf\x82"};
  EXPECT_EQ(FormatResultsRecord(r, texts), ReadTestData("replaced_texts.qld"));
}

// Nine entries fill a line, and a full line is ended at once. The line end that would close a
// partly filled line then makes an empty one, which gives two before the next label instead of
// one.
TEST(ResultsRecord, NineWrongEndTheirLineSoTwoEmptyLinesFollow) {
  RunRecord r = MathRecord();
  for (int n : Range(1, 9))
    r.wrong.push_back({Q(n), 1});
  r.right = {10};
  const std::string text = FormatResultsRecord(r, DefaultTexts());
  EXPECT_NE(text.find("   9(A) \r\n\r\n\r\nQuestions answered correctly :\r\n"), std::string::npos)
      << text;
}

TEST(ResultsRecord, EighteenRightToALine) {
  RunRecord r = MathRecord();
  r.right = Range(1, 19);
  const std::string text = FormatResultsRecord(r, DefaultTexts());
  // Each number takes four columns, and the line ends on both sides of the passage prove that the
  // first line holds exactly 18 and that 19 stands alone.
  EXPECT_NE(text.find("\r\n   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  "
                      "18\r\n  19\r\n\r\n"),
            std::string::npos)
      << text;
}

TEST(ResultsRecord, NothingAttemptedWritesNoLists) {
  RunRecord r = MathRecord();
  const std::string text = FormatResultsRecord(r, DefaultTexts());
  // Zero questions must still give a percentage, without a division by zero. Since the match
  // reaches the end of the text, just empty lines can follow it and neither list label was
  // written.
  EXPECT_TRUE(text.ends_with("Percentage correct =   0%\r\n\r\n\r\n\r\n\r\n\r\n")) << text;
}

}  // namespace
}  // namespace ql
