/*
 * Checks that results records written by the player can be read back and turned into CSV, JSON,
 * one row per question, and statistics. Early tests build record text in memory or load fixtures
 * and pass it to ReadResultsRecords, which yields rows and damaged places with their line numbers.
 * Later ones run ResultsCommand and StatsCommand on real files and compare exit code, standard
 * output and standard error exactly. Those tests use relative file names, so the scratch directory
 * or finished run must exist before any file is written, and a record finds its test by name
 * beside the results file.
 */
#include "gradebook/results_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/results_file.hpp"
#include "core/results_record.hpp"
#include "gradebook/results_stats.hpp"
#include "platform/cp437.hpp"
#include "support/results_fixtures.hpp"
#include "support/results_test_run.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::ReadFile;

// A record as the player writes it.
std::string PlayerRecord(const std::string& taker, int wrongCount, int rightCount,
                         const ScreenTexts& texts = DefaultTexts(), bool withTrailer = false) {
  // Questions are numbered without gaps from 1, the wrong ones first. PlayerRecord("Al", 2, 10)
  // therefore gives wrong answers 1(A) and 2(B) and right answers 3 to 12, and the tests below
  // rely on these numbers.
  RunRecord r;
  r.title = "Fractions";
  r.totalQuestions = 40;
  r.testName = "math";
  // A packed DOS date: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in the
  // low five bits. 44, 3 and 7 give 2024-03-07.
  r.createdDate = (44 << 9) | (3 << 5) | 7;
  r.sequential = true;
  r.details = {taker};
  int question = 1;
  // Answers are stored from 1 and cycle through six letters, so k = 4 makes question 5 answer E,
  // and k = 6 starts again at A.
  for (int k = 0; k < wrongCount; ++k)
    r.wrong.push_back(
        {static_cast<std::uint16_t>(question++), static_cast<std::uint8_t>(k % 6 + 1)});
  for (int k = 0; k < rightCount; ++k)
    r.right.push_back(question++);
  // The last trailer line resembles the title line of a record on purpose, and the blank line must
  // not end the trailer early. The reader has to tell a trailer from the next record by more than
  // one familiar label.
  if (withTrailer)
    r.trailer = std::vector<std::string>{"Hand this sheet in.", "", "Test Title : not a record"};
  return FormatResultsRecord(r, texts);
}

TEST(ResultsExport, ReadsEveryRecordThePlayerWrote) {
  // Lists of every length that ends a line or not, and a trailer between records.
  const std::string file = PlayerRecord("Al", 2, 10) + PlayerRecord("Bea Ng", 9, 0, {}, true) +
                           PlayerRecord("Cy", 0, 18) + PlayerRecord("Di", 20, 19) +
                           PlayerRecord("", 0, 0);
  const ResultsFileContents contents = ReadResultsRecords(file);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.rows.size(), 5u);
  const ResultsRow& al = contents.rows[0];
  // Lines are counted from 1 and a row carries the line where its record begins.
  EXPECT_EQ(al.line, 1);
  EXPECT_EQ(al.title, "Fractions");
  EXPECT_EQ(al.fileName, "MATH.QLT");
  EXPECT_EQ(al.created, "2024-03-07");
  EXPECT_EQ(al.presentation, "Sequential presentation");
  EXPECT_EQ(al.answerDisplay, "Correct answer not displayed");
  EXPECT_EQ(al.retake, "Retake not allowed");
  EXPECT_EQ(al.details, std::vector<std::string>{"Al"});
  EXPECT_EQ(al.attempted, 12);
  EXPECT_EQ(al.incorrect, 2);
  // 10 right out of 12 attempted is 83.3, kept as the whole number 83. The score counts attempted
  // questions, not the 40 of the test.
  EXPECT_EQ(al.percentage, 83);
  ASSERT_EQ(al.incorrectAnswers.size(), 2u);
  EXPECT_EQ(al.incorrectAnswers[1].question, 2);
  EXPECT_EQ(al.incorrectAnswers[1].answer, 'B');
  EXPECT_EQ(al.correctAnswers.front(), 3);
  EXPECT_EQ(contents.rows[1].incorrect, 9);
  EXPECT_EQ(contents.rows[2].correctAnswers.size(), 18u);
  EXPECT_EQ(contents.rows[3].incorrectAnswers.size(), 20u);
  EXPECT_EQ(contents.rows[3].correctAnswers.size(), 19u);
  // A taker who typed nothing still has one detail, an empty string; the list itself is not empty.
  // Nothing was attempted either, so the reader must accept a record whose score has a zero
  // divisor.
  EXPECT_EQ(contents.rows[4].details, std::vector<std::string>{""});
  EXPECT_EQ(contents.rows[4].attempted, 0);
}

TEST(ResultsExport, ReplacedTextsCustomDetailsAndTrailerRead) {
  // The two fixtures are joined into one file so that a record with replaced wording is followed
  // by one with the player's own. The wording must be recognised for each record separately.
  const std::string file = ReadTestData("replaced_texts.qld") + ReadTestData("two_wrong.qld");
  const ResultsFileContents contents = ReadResultsRecords(file);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.rows.size(), 2u);
  const ResultsRow& r = contents.rows[0];
  EXPECT_EQ(r.title, "Alg\u00E9bre");
  EXPECT_EQ(r.fileName, "ALG.QLT");
  EXPECT_EQ(r.created, "1999-12-31");
  EXPECT_EQ(r.presentation, "Ordre du fichier");
  // The third detail was left blank and is kept, so that later details would not move up a column.
  EXPECT_EQ(r.details, (std::vector<std::string>{"Mary Ann Williamson", "Classe 4B", ""}));
  EXPECT_EQ(r.attempted, 4);
  EXPECT_EQ(r.incorrect, 1);
  EXPECT_EQ(r.percentage, 75);
  EXPECT_EQ(r.incorrectAnswers[0].answer, 'C');
  EXPECT_EQ(r.correctAnswers, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(contents.rows[1].line, 25);  // after the 24 lines of the first
  EXPECT_EQ(contents.rows[1].title, "Fractions");
}

TEST(ResultsExport, ADamagedRecordIsReportedAndTheOthersStillComeOut) {
  std::string torn = PlayerRecord("Bea", 12, 3);
  // Question 5 is the fifth wrong one, hence E. Nothing is put in at the cut, so the bytes of the
  // next record follow directly. Should the item not be found, resize would throw, so a changed
  // list layout cannot pass unnoticed.
  torn.resize(torn.find("   5(E)"));  // cut in the middle of its list
  const std::string first = PlayerRecord("Al", 1, 2);
  const std::string file = first + torn + PlayerRecord("Cy", 0, 3);
  // The torn record begins on the line after the last line end of the first, so its number is the
  // count of line ends plus one.
  const int tornLine = static_cast<int>(std::count(first.begin(), first.end(), '\n')) + 1;

  const ResultsFileContents contents = ReadResultsRecords(file);
  ASSERT_EQ(contents.rows.size(), 2u);
  EXPECT_EQ(contents.rows[0].details[0], "Al");
  EXPECT_EQ(contents.rows[1].details[0], "Cy");
  ASSERT_EQ(contents.damaged.size(), 1u);
  EXPECT_EQ(contents.damaged[0].line, tornLine);
}

TEST(ResultsExport, ARecordWhoseHeadIsDamagedIsReportedNotTakenForATrailer) {
  const std::string first = PlayerRecord("Al", 1, 2, DefaultTexts(), true);
  std::string headless = PlayerRecord("Bea", 2, 1);
  // The new date has the same ten characters but another order and separator, so only the meaning
  // of the head is broken, not its length or line count.
  headless.replace(headless.find("2024/03/07"), 10, "07.03.2024");
  const std::string file = first + headless + PlayerRecord("Cy", 0, 3);

  const ResultsFileContents contents = ReadResultsRecords(file);
  ASSERT_EQ(contents.rows.size(), 2u);
  EXPECT_EQ(contents.rows[0].details[0], "Al");
  EXPECT_EQ(contents.rows[1].details[0], "Cy");
  // The trailer is the last three lines of the first record. With 20 lines in that record they
  // would be 18, 19 and 20, and 20 - 2 is the first of them. The damage starts there because,
  // without a readable head, nothing marks where the trailer stops and the next record begins.
  ASSERT_EQ(contents.damaged.size(), 1u);
  // Al's trailer ("Hand this sheet in.") is where the lines that are no trailer begin.
  EXPECT_EQ(contents.damaged[0].line,
            static_cast<int>(std::count(first.begin(), first.end(), '\n')) - 2);
}

TEST(ResultsExport, AScoreThatDoesNotAddUpIsDamaged) {
  std::string record = PlayerRecord("Al", 2, 10);
  record.replace(record.find("=  83%"), 6, "=  90%");
  const ResultsFileContents contents = ReadResultsRecords(record + "garbage\r\n");
  EXPECT_TRUE(contents.rows.empty());
  ASSERT_EQ(contents.damaged.size(), 1u);
  EXPECT_EQ(contents.damaged[0].line, 1);
}

// Counts and question numbers that do not fit the record: signs, numbers beyond an int, a
// wrong count that would make the right one overflow. Each is damage at the record's line,
// and the record after it still comes out.
TEST(ResultsExport, OutOfRangeNumbersAreDamage) {
  struct Case {
    const char* what;
    std::string from, to;
    // Compared as a part of the reported reason, so the message may say more than this.
    std::string reason;
  };
  // Each number is picked to slip past a simpler check. 4294967299 is 2^32 + 3 and would become a
  // plausible 3 if cut to 32 bits. With -2 incorrect, 12 - (-2) = 14 right and 14 of 12 is 117%,
  // so the score agrees with itself and only the sign gives it away. Subtracting -2147483648 from
  // 12 would overflow an int.
  const std::vector<Case> cases = {
      {"a wrong item beyond an int", "   3(B)", "99999999999(B)",
       "list line 16: 99999999999 is no question number"},
      {"a wrong item beyond an int, four columns", "   3(B)", "4294967299(B)",
       "list line 16: 4294967299 is no question number"},
      {"a negative wrong item", "   3(B)", "  -3(B)", "list line 16 does not hold 2 items"},
      {"an attempted count beyond an int", "attempted : 12", "attempted : 99999999999",
       "no score lines"},
      {"a negative incorrect count", "Incorrect = 2\r\nPercentage correct =  83%",
       "Incorrect = -2\r\nPercentage correct = 117%", "no score lines"},
      {"a count with a plus sign", "Incorrect = 2", "Incorrect = +2", "no score lines"},
      {"an incorrect count of the least int", "Incorrect = 2", "Incorrect = -2147483648",
       "no score lines"},
  };
  const std::string record = ReadTestData("two_wrong.qld");
  const std::string next = PlayerRecord("Cy", 0, 3);
  for (const Case& c : cases) {
    std::string damaged = record;
    // Makes sure the fixture still holds the text to be replaced; otherwise the replace below
    // would throw instead of naming the case.
    ASSERT_NE(damaged.find(c.from), std::string::npos) << c.what;
    damaged.replace(damaged.find(c.from), c.from.size(), c.to);
    const ResultsFileContents contents = ReadResultsRecords(damaged + next);
    ASSERT_EQ(contents.rows.size(), 1u) << c.what;
    EXPECT_EQ(contents.rows[0].details[0], "Cy") << c.what;
    ASSERT_EQ(contents.damaged.size(), 1u) << c.what;
    EXPECT_EQ(contents.damaged[0].line, 1) << c.what;
    EXPECT_NE(contents.damaged[0].reason.find(c.reason), std::string::npos)
        << c.what << ": " << contents.damaged[0].reason;
  }
}

// A stream of `copies` records that counts the bytes read from it.
class RepeatedRecords : public std::streambuf {
 public:
  RepeatedRecords(std::string record, int copies) : record_(std::move(record)), left_(copies) {}
  // Bytes handed to the stream's buffer, counted by whole records, not the characters the reader
  // has consumed so far.
  std::size_t Given() const { return given_; }

 protected:
  // The stream calls this when its buffer is used up, the first time included, since no buffer is
  // set at construction. Each call offers one whole record, which makes the count a measure of how
  // far ahead the reader goes.
  int_type underflow() override {
    if (left_ == 0)
      return traits_type::eof();
    --left_;
    given_ += record_.size();
    // Points the buffer back at the start of the same string, so no copy is made and memory stays
    // constant for any number of copies. The record must not be empty, as its first character is
    // returned next.
    setg(record_.data(), record_.data(), record_.data() + record_.size());
    // The conversion keeps a byte of 0xFF from being mistaken for the end of the stream where char
    // is signed.
    return traits_type::to_int_type(record_.front());
  }

 private:
  std::string record_;
  int left_;
  std::size_t given_ = 0;
};

TEST(ResultsExport, RecordsComeOutAsTheyAreRead) {
  const std::string record = PlayerRecord("Al", 20, 100);
  const auto lines = std::count(record.begin(), record.end(), '\n');
  // A thousand copies make the file far larger than the look-ahead allowed below, so a reader that
  // collects all rows before handing them on fails at the first row.
  RepeatedRecords source(record, 1000);
  std::istream in(&source);
  int rows = 0;
  const bool read = ReadResultsRecords(
      in, {},
      [&](const ResultsRow& row) {
        // Each row is handed on before the record after the next one is read.
        EXPECT_LE(source.Given(), (static_cast<std::size_t>(rows) + 2) * record.size());
        // Line numbers keep running across records: the third row, with rows at 2, starts at 2 *
        // lines + 1. The sum is done in 64 bits, like the row's own field.
        EXPECT_EQ(row.line, static_cast<std::int64_t>(rows) * lines + 1);
        ++rows;
        return true;
      },
      [](const DamagedRecord& damaged) { ADD_FAILURE() << damaged.reason; });
  EXPECT_TRUE(read);
  EXPECT_EQ(rows, 1000);
}

TEST(ResultsExport, ReadingStopsWhenTheRowsCannotBeHandedOn) {
  const std::string record = PlayerRecord("Al", 2, 10);
  RepeatedRecords source(record, 1000);
  std::istream in(&source);
  int rows = 0;
  ReadResultsRecords(
      in, {},
      [&](const ResultsRow&) {
        ++rows;
        // False from the row callback means that the row could not be passed on, and reading has
        // to end there.
        return false;
      },
      [](const DamagedRecord&) {});
  EXPECT_EQ(rows, 1);
  // The same allowance as for the first row above: the record itself and one more, out of the
  // thousand on offer.
  EXPECT_LE(source.Given(), 2 * record.size());
}

TEST(ResultsExport, CsvAndJson) {
  const ResultsFileContents contents = ReadResultsRecords(ReadTestData("replaced_texts.qld"));
  // The table has five detail columns whatever the record holds, so its three details are filled
  // up with empty fields. The last column is empty because these rows were read from text and
  // carry no file name.
  EXPECT_EQ(ResultsAsCsv(contents.rows),
            "title,file,created,presentation,answer_display,retake,detail_1,detail_2,detail_3,"
            "detail_4,detail_5,attempted,incorrect,percentage,incorrect_answers,correct_answers,"
            "results_file\r\n"
            "Alg\u00E9bre,ALG.QLT,1999-12-31,Ordre du fichier,R\u00E9ponse montr\u00E9e,"
            "Reprise permise,Mary Ann Williamson,Classe 4B,,,,4,1,75,2(C),1 3 4,\r\n");
  // Unlike the table, JSON keeps exactly the three details of the record, the blank one included,
  // and gives answers as objects and numbers instead of joined text.
  EXPECT_EQ(ResultsAsJson(contents.rows),
            "[\n  {\"title\": \"Alg\u00E9bre\", \"file\": \"ALG.QLT\", \"created\": "
            "\"1999-12-31\", \"presentation\": \"Ordre du fichier\", \"answer_display\": "
            "\"R\u00E9ponse montr\u00E9e\", \"retake\": \"Reprise permise\", \"details\": "
            "[\"Mary Ann Williamson\", \"Classe 4B\", \"\"], \"detail_labels\": [], "
            "\"attempted\": 4, \"incorrect\": 1, "
            "\"percentage\": 75, \"incorrect_answers\": [{\"question\": 2, \"answer\": \"C\"}], "
            "\"correct_answers\": [1, 3, 4], \"results_file\": \"\"}\n]\n");
}

TEST(ResultsExport, CsvQuotesFieldsThatNeedIt) {
  ResultsRow row;
  row.title = "Tens, units and \"carries\"";
  // The comma and the quotes each force quoting, and inner quotes are doubled. The line end at the
  // start of the expected text shows that the title is the first field of the row after the
  // header.
  const std::string csv = ResultsAsCsv({row});
  EXPECT_NE(csv.find("\r\n\"Tens, units and \"\"carries\"\"\","), std::string::npos) << csv;
}

TEST(ResultsExport, CsvKeepsWhatATakerTypedAsTextNotAFormula) {
  ResultsRow row;
  // The first four begin with characters that spreadsheets take as the start of a formula; they
  // get a leading apostrophe and are quoted even without a comma. In "Al = 1" the sign is not at
  // the front, so the text stays as it is.
  row.details = {"=HYPERLINK(\"http://x\",\"y\")", "+1", "-1", "@SUM(A1)", "Al = 1"};
  const std::string csv = ResultsAsCsv({row});
  EXPECT_NE(csv.find(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",\"'+1\",\"'-1\",\"'@SUM(A1)\","
                     "Al = 1,"),
            std::string::npos)
      << csv;
  // JSON is for programs, which read strings as strings.
  EXPECT_NE(ResultsAsJson({row}).find("[\"=HYPERLINK("), std::string::npos);
}

// Runs of one class saved by the player into one file: one test with the player's wording,
// one whose texts are replaced; the test beside the file is the replaced one, which asks for
// "Nom" and "Classe" and whose correct answers are A, B, C, D.
class ClassResults : public ::testing::Test {
 protected:
  // The order matters. The first run is saved before the second is set up, and its file is copied
  // before the second save, which then adds its record behind the first. Copying after that save
  // would throw, because copy_file does not replace an existing file by default.
  ClassResults() {
    TestImage plain = testing_support::ReplacedTextsTest();
    plain.SetOption(TestOption::CustomTexts, false);
    plain.SetOption(TestOption::CustomDetails, false);
    plain.resultsFileName = "CLASS";
    TestImage replaced = testing_support::ReplacedTextsTest();
    replaced.resultsFileName = "CLASS";
    first_.emplace(plain, "export_plain");
    first_->Details({"Al"});
    // Against the right answers A, B, C, D this is A, B, A, A: questions 3 and 4 are wrong and the
    // score is 50%.
    first_->Answer({1, 2, 1, 1});
    SaveResultsFile(first_->ctx, "alg");
    second_.emplace(replaced, "export_replaced");
    std::filesystem::copy_file(first_->dir.path() / "CLASS.QLD", "CLASS.QLD");
    second_->Details({"Bea Ng", "4B"});
    // An unanswered question is recorded as wrong with the letter X. It lowers this score to 75%,
    // while the long table and the statistics show it as not reached.
    second_->Answer({NotAnswered, 2, 3, 4});
    SaveResultsFile(second_->ctx, "alg");
  }

  // Optional, so that the first run can be finished and saved in the constructor's body before the
  // second one is built.
  std::optional<testing_support::FinishedRun> first_;
  std::optional<testing_support::FinishedRun> second_;
  std::ostringstream out_, err_;
};

TEST_F(ClassResults, ReadWithAndWithoutReplacedTexts) {
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kCsv, out_, err_), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(out_.str(),
            // The detail columns carry the labels of the test beside the file.
            "title,file,created,presentation,answer_display,retake,Nom,Classe,"
            "detail_3,detail_4,detail_5,attempted,incorrect,percentage,incorrect_answers,"
            "correct_answers,results_file\r\n"
            "Alg\u00E9bre,ALG.QLT,1999-12-31,Sequential presentation,Correct answer displayed,"
            "Retake not allowed,Al,,,,,4,2,50,3(A) 4(A),1 2,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,1999-12-31,Sequential presentation,Correct answer displayed,"
            "Retake not allowed,Bea Ng,4B,,,,4,1,75,1(X),2 3 4,CLASS.QLD\r\n");

  // JSON keeps the labels beside the values.
  std::ostringstream json;
  // JSON goes to a fresh stream, since out_ still holds the CSV of the first call.
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kJson, json, err_), 0);
  EXPECT_NE(json.str().find("\"details\": [\"Bea Ng\", \"4B\"], \"detail_labels\": [\"Nom\", "
                            "\"Classe\"]"),
            std::string::npos)
      << json.str();
}

TEST_F(ClassResults, LongGivesOneRowPerTakerAndQuestion) {
  // Two takers with four questions each give eight rows. The letter of a wrong answer comes from
  // the record, that of a right answer from the test beside the file, because the record lists
  // right answers by number only.
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kLong, out_, err_), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "title,file,Nom,Classe,detail_3,detail_4,detail_5,question,answer,result,"
            "results_file\r\n"
            "Alg\u00E9bre,ALG.QLT,Al,,,,,1,A,right,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Al,,,,,2,B,right,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Al,,,,,3,A,wrong,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Al,,,,,4,A,wrong,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Bea Ng,4B,,,,1,,not reached,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Bea Ng,4B,,,,2,B,right,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Bea Ng,4B,,,,3,C,right,CLASS.QLD\r\n"
            "Alg\u00E9bre,ALG.QLT,Bea Ng,4B,,,,4,D,right,CLASS.QLD\r\n");

  EXPECT_EQ(err_.str(), "");

  // Without the test, a right answer's letter is not known; the wrong ones still are, and
  // stderr says once why the letters are missing.
  std::filesystem::remove("ALG.QLT");
  std::ostringstream out;
  std::ostringstream err;
  // A missing test is only a warning, so the exit code stays 0. Both records name ALG.QLT, yet the
  // warning appears once, at the line of the first.
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kLong, out, err), 0) << err.str();
  EXPECT_EQ(err.str(),
            "CLASS.QLD:1: warning: ALG.QLT is not beside the results file, so the letters of "
            "right answers are left empty\n");
  // The labels came from the same test, so the headings fall back to detail_1 to detail_5 as well.
  EXPECT_NE(out.str().find(
                "title,file,detail_1,detail_2,detail_3,detail_4,detail_5,question,"
                "answer,result,results_file\r\nAlg\u00E9bre,ALG.QLT,Al,,,,,1,,right,CLASS.QLD\r\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(",Al,,,,,3,A,wrong,CLASS.QLD\r\n"), std::string::npos);
}

TEST_F(ClassResults, StatsGiveRunsBandsAndTheHardestQuestionsFirst) {
  EXPECT_EQ(StatsCommand({"CLASS.QLD"}, out_, err_), 0) << err_.str();
  // Scores of 50 and 75 average 62.5, printed as 63. Questions are ordered by their share of right
  // answers, and equal shares by number: 3 before 4, then 1 before 2. For question 1 the
  // unanswered run is left out of the share, giving 1 of 1, and is mentioned separately.
  EXPECT_EQ(out_.str(),
            "Alg\u00E9bre (ALG.QLT)\n"
            "  runs: 2, takers: 2, average score: 63%\n"
            "  score     runs\n"
            "  0-9%         0\n"
            "  10-19%       0\n"
            "  20-29%       0\n"
            "  30-39%       0\n"
            "  40-49%       0\n"
            "  50-59%       1  #\n"
            "  60-69%       0\n"
            "  70-79%       1  #\n"
            "  80-89%       0\n"
            "  90-100%      0\n"
            "  question  right answers\n"
            "         3  1 of 2 (50%), most chose A\n"
            "         4  1 of 2 (50%), most chose A\n"
            "         1  1 of 1 (100%), 1 not reached\n"
            "         2  2 of 2 (100%)\n");
}

TEST(ResultsCommand, RecordsOfTestsThatLabelTheirDetailsOtherwiseAreNamed) {
  testing_support::ScratchDir dir("results_two_tests");
  TestImage math = testing_support::ReplacedTextsTest();
  // Without its own details this test has a single one headed "name", while the other test asks
  // for "Nom" and "Classe". The two disagree about the same columns.
  math.SetOption(TestOption::CustomDetails, false);
  testing_support::WriteFile("MATH.QLT", WriteTestFile(math));
  testing_support::WriteFile("ALG.QLT", WriteTestFile(testing_support::ReplacedTextsTest()));
  RunRecord alg;
  alg.title = "Alg";
  alg.testName = "alg";
  alg.details = {"Bea", "4B"};
  alg.right = {1};
  const std::string first = PlayerRecord("Al", 0, 1);
  testing_support::WriteFile("CLASS.QLD", first + FormatResultsRecord(alg, DefaultTexts()));
  std::ostringstream out, err;
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kCsv, out, err), 0);
  EXPECT_EQ(out.str().substr(0, out.str().find("attempted")),
            "title,file,created,presentation,answer_display,retake,name,detail_2,detail_3,"
            "detail_4,detail_5,");
  // The warning points at the second record's first line, where the disagreement begins. Its
  // values still go into the table, and the exit code stays 0.
  EXPECT_EQ(err.str(),
            "CLASS.QLD:" + std::to_string(std::count(first.begin(), first.end(), '\n') + 1) +
                ": warning: ALG.QLT labels its details otherwise; the columns carry "
                "the labels of the first record's test\n");

  // Each test has its own statistics, in the order the file names them.
  std::ostringstream stats;
  EXPECT_EQ(StatsCommand({"CLASS.QLD"}, stats, err), 0);
  EXPECT_EQ(stats.str().substr(0, stats.str().find('\n')), "Fractions (MATH.QLT)");
  // The empty line in the expected text separates the report of one test from that of the next.
  EXPECT_NE(stats.str().find("\n\nAlg (ALG.QLT)\n  runs: 1, takers: 1, average score: 100%\n"),
            std::string::npos)
      << stats.str();
}

TEST(ResultsStats, AnEmptyFileHasNothingToSayAndABigClassFitsItsBars) {
  EXPECT_EQ(ResultsStats().Report(), "");
  ResultsStats stats;
  ResultsRow row;
  row.title = "T";
  row.fileName = "T.QLT";
  row.percentage = 100;
  // A small count draws one mark per run, as the class above shows; 400 runs must still fit in a
  // bar of 40 marks, with the true number printed before it.
  for (int k = 0; k < 400; ++k)
    stats.Add(row);
  EXPECT_NE(stats.Report().find("  90-100%    400  " + std::string(40, '#') + "\n"),
            std::string::npos)
      << stats.Report();
}

TEST(ResultsCommand, TheTestBesideTheFileGivesItsLabelsExactly) {
  TestImage image = testing_support::ReplacedTextsTest();
  // Neither label ends in a colon or anything else that sets it apart from the value, so only the
  // test itself can tell where the title starts.
  image.customTexts = {"22Titre du test", "24Fichier"};  // labels of no telling shape
  testing_support::FinishedRun run(image, "export_labels");
  run.Details({"Al", "4B"});
  run.Answer({1, 2, 3, 4});
  SaveResultsFile(run.ctx, "alg");
  // Runs the whole command anew at each call, so the same results file is read once with the test
  // beside it and once without.
  const auto titleRead = [] {
    std::ostringstream out, err;
    EXPECT_EQ(ResultsCommand({"AL00.QLD"}, ResultsFormat::kJson, out, err), 0) << err.str();
    const std::string json = out.str();
    const std::size_t at = json.find("\"title\": ");
    // 10 is the length of the key, colon, space and opening quote before the value; the text ends
    // where the file key begins.
    return json.substr(at + 10, json.find("\", \"file\"") - at - 10);
  };
  EXPECT_EQ(titleRead(), "Alg\u00E9bre");
  std::filesystem::remove("ALG.QLT");
  EXPECT_EQ(titleRead(), "Titre du test Alg\u00E9bre");  // without it: the whole line
}

// The record names its test in code page 437, as the player upper-cased it; the test is found
// beside the results file by its UTF-8 name, in a directory whose path is used as given.
TEST(ResultsCommand, TheTestBesideTheFileIsFoundByItsNameOnDisk) {
  const testing::ScopedEnv locale("LC_ALL", "C.UTF-8");
  TestImage image = testing_support::ReplacedTextsTest();
  image.customTexts = {"22Titre du test", "24Fichier"};
  testing_support::FinishedRun run(image, "export_names");
  run.Details({"Al", "4B"});
  run.Answer({1, 2, 3, 4});
  // 0x82 is é in code page 437. The player upper-cases only the plain letters, so the record says
  // CAFé.QLT, and the search must match that with café.qlt on disk despite both case and encoding.
  SaveResultsFile(run.ctx, "caf\x82");
  // The literal is split because a hex escape takes in every hex digit that follows, and the final
  // e would be read as part of \xA9.
  const std::filesystem::path dir =
      "Ann\xC3\xA9"
      "e";
  std::filesystem::create_directory(dir);
  std::filesystem::rename("AL00.QLD", dir / "AL00.QLD");
  std::filesystem::rename("ALG.QLT", dir / "caf\xC3\xA9.qlt");
  std::ostringstream out, err;
  EXPECT_EQ(ResultsCommand({dir / "AL00.QLD"}, ResultsFormat::kJson, out, err), 0) << err.str();
  // The bare title proves that the test was found: without its labels the title would include
  // "Titre du test", as in the test before.
  EXPECT_NE(out.str().find("\"title\": \"Alg\u00E9bre\", \"file\": \"CAF\u00E9.QLT\""),
            std::string::npos)
      << out.str();
}

TEST(ResultsCommand, DamageGoesToStderrInGnuStyleAndFailsTheExit) {
  testing_support::ScratchDir dir("results_command");
  testing_support::WriteFile("CLASS.QLD", "stray line\r\n" + PlayerRecord("Al", 0, 1));
  std::ostringstream out, err;
  // Damage makes the exit code 1 but does not hold back the good record, which is still written.
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kCsv, out, err), 1);
  EXPECT_EQ(err.str(), "CLASS.QLD:1: error: lines outside any record\n");
  EXPECT_NE(out.str().find("\r\nFractions,MATH.QLT,"), std::string::npos);

  std::ostringstream out2, err2;
  EXPECT_EQ(ResultsCommand({"MISSING.QLD"}, ResultsFormat::kJson, out2, err2), 1);
  // A file that cannot be opened has no line to point to, so the message carries the name alone.
  EXPECT_EQ(err2.str(), "MISSING.QLD: error: cannot read the results file\n");
}

// A results file's name is the host's bytes: on stderr it is shown (an escape sequence in it
// could rewrite the teacher's terminal), in CSV it keeps its bytes, and JSON stays valid.
TEST(ResultsCommand, AHostileFileNameIsShownOnStderrAndKeptInTheData) {
  testing_support::ScratchDir dir("results_hostile_name");
  // Holds an escape character and a lone 0xE9, which is not valid UTF-8, so each output has to
  // deal with both.
  const std::string name = "a\x1b[2J\xe9.QLD";
  const std::string shown = "a\\x1b[2J\\xe9.QLD";
  testing_support::WriteFile(name, "stray line\r\n" + PlayerRecord("Al", 0, 1));
  std::ostringstream csv, err;
  // The same file is named twice. It is read once, with a note, so a taker is not counted double.
  EXPECT_EQ(ResultsCommand({name, name}, ResultsFormat::kLong, csv, err), 1);
  EXPECT_EQ(err.str(), shown + ": note: given twice, as " + shown + "; read once\n" + shown +
                           ":1: error: lines outside any record\n" + shown +
                           ":2: warning: MATH.QLT is not beside the results file, so the letters "
                           "of right answers are left empty\n");
  EXPECT_NE(csv.str().find(",1,,right," + name + "\r\n"), std::string::npos) << csv.str();

  std::ostringstream json, jsonErr;
  EXPECT_EQ(ResultsCommand({name}, ResultsFormat::kJson, json, jsonErr), 1);
  // JSON escapes the control character and puts U+FFFD in place of the invalid byte, so here the
  // original name cannot be recovered, unlike in the CSV.
  EXPECT_NE(json.str().find("\"results_file\": \"a\\u001b[2J\ufffd.QLD\"}"), std::string::npos)
      << json.str();
  EXPECT_EQ(ValidUtf8(json.str()), json.str());

  std::ostringstream stats, statsErr;
  EXPECT_EQ(StatsCommand({name}, stats, statsErr), 1);
  EXPECT_EQ(statsErr.str(), shown + ":1: error: lines outside any record\n");
}

TEST(ResultsStats, TheReportShowsTheControlCharactersOfItsTexts) {
  ResultsStats stats;
  ResultsRow row;
  row.title = "T\x1b]0;owned\x07";
  row.fileName = "T\u009b2J.QLT";
  stats.Add(row);
  EXPECT_TRUE(stats.Report().starts_with("T\\x1b]0;owned\\x07 (T\\u009b2J.QLT)\n"))
      << stats.Report();
}

TEST(ResultsCommand, AnOutputThatFailsEndsTheCommandWithExit1) {
  testing_support::ScratchDir dir("results_output");
  testing_support::WriteFile("CLASS.QLD", PlayerRecord("Al", 0, 1) + PlayerRecord("Bea", 1, 0));
  for (const ResultsFormat format : {ResultsFormat::kCsv, ResultsFormat::kJson}) {
    std::ostringstream out, err;
    // The stream has failed before the first byte, so even the header cannot be written. The input
    // itself is good, which leaves the output as the only cause of exit code 1.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, format, out, err), 1);
    EXPECT_EQ(err.str(), "");  // the caller says why
  }
}

TEST(ResultsCommand, ADirectoryIsReadForResultsFilesAndIsNoTestBesideOne) {
  testing_support::ScratchDir dir("results_directory");
  // The name ends like a results file, but a directory is searched for such files instead of being
  // read as one; an empty one is an error.
  std::filesystem::create_directory("CLASS.QLD");
  std::ostringstream out, err;
  EXPECT_EQ(ResultsCommand({"CLASS.QLD"}, ResultsFormat::kCsv, out, err), 1);
  EXPECT_EQ(err.str(), "CLASS.QLD: error: the directory holds no results file (.QLD)\n");

  // A directory where the test of a record would be: the labels are read by their shape.
  std::filesystem::create_directory("MATH.QLT");
  testing_support::WriteFile("AL00.QLD", PlayerRecord("Al", 0, 1));
  std::ostringstream out2, err2;
  // A directory with the test's name counts as no test at all: the record is still read, and the
  // exit code is 0.
  EXPECT_EQ(ResultsCommand({"AL00.QLD"}, ResultsFormat::kCsv, out2, err2), 0) << err2.str();
  EXPECT_NE(out2.str().find("\r\nFractions,MATH.QLT,"), std::string::npos) << out2.str();
}

}  // namespace
}  // namespace ql
