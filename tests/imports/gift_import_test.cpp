/*
 * Imports GIFT banks and compares the findings and the questions that come out. Most tests go
 * through one helper, which checks the bank's characters, imports the text and compiles the
 * resulting source, and which also fails a test if that source gives any finding of its own. A
 * fixture file covers the many kinds of question together, and a table covers single rules and
 * errors. The last tests deal with wrapping and with the limits on a text, a title and the number
 * of questions.
 */
#include "imports/gift_import.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "authoring/test_compiler.hpp"
#include "imports/bank_import.hpp"

namespace ql {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;

// When an error stops the import, the test image stays as it was made, so the tests check the
// number of questions before they index one.
struct Imported {
  std::string report;  // the findings, as quorlin prints them
  TestImage test;
};

// A bank imported as quorlin import-gift does, and its source read back as quorlin build does.
Imported Import(std::string_view bank) {
  // The character check and the import share this object, so the report holds the findings of both
  // in the order they were made.
  Diagnostics findings;
  Imported result;
  if (const auto text = CheckBankText(bank, false, findings)) {
    const std::string source = ImportGift(*text, "Bank", findings);
    // Warnings, such as those for skipped questions, leave a source worth reading; only errors
    // stop here.
    if (!findings.HasErrors()) {
      Diagnostics readFindings;
      if (const auto test = CheckTestSource(source, "bank.toml", {}, readFindings)) {
        result.test = test->image;
      }
      // Stands outside the inner condition so that it also runs when the source is refused, and
      // then prints the source.
      EXPECT_EQ(readFindings.Format("bank.toml"), "") << source;
    }
  }
  result.report = findings.Format("bank.gift");
  return result;
}

std::string ReadFixture(const char* name) {
  // Binary mode hands the importer the file's line ends unchanged.
  std::ifstream in(std::string(QL_AUTHORING_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened leaves the stream failed, and this names it.
  EXPECT_TRUE(in) << name;
  return std::move(bytes).str();
}

TEST(GiftImport, TakesTheMultipleChoiceQuestionsOfTheFormatsDocumentation) {
  const Imported imported = Import(ReadFixture("moodle_docs.gift"));
  EXPECT_EQ(imported.report,
            "bank.gift:5: warning: true/false question skipped\n"
            "bank.gift:12: warning: short-answer question skipped\n"
            "bank.gift:15: warning: matching question skipped\n"
            "bank.gift:18: warning: numerical question skipped\n"
            "bank.gift:21: warning: essay question skipped\n"
            "bank.gift:27: warning: question with several right answers (% weights) skipped\n"
            "bank.gift:46: warning: description (a text without answers) skipped\n");

  const std::vector<QuestionImage>& q = imported.test.questions;
  // Skipped questions leave no gap: the six that were imported stand one after the other.
  ASSERT_EQ(q.size(), 6u);
  EXPECT_THAT(q[0].text, ElementsAre("What's between orange and green in the spectrum?",
                                     "A. yellow", "B. red", "C. blue"));
  EXPECT_EQ(q[0].choiceCount, 3);
  EXPECT_EQ(q[0].correctAnswer, 1);
  // An explanation is a block of lines like the question's text, so even a single line is compared
  // as a list.
  EXPECT_THAT(q[0].explanation, Optional(ElementsAre("right; good!")));

  EXPECT_THAT(q[1].text, ElementsAre("Who's buried in Grant's tomb?", "A. Grant", "B. Jefferson",
                                     "C. no one"));
  EXPECT_EQ(q[1].correctAnswer, 3);
  // Without feedback there is no explanation at all, not an empty one.
  EXPECT_EQ(q[1].explanation, std::nullopt);

  // A missing word: the answers stand in the blank.
  EXPECT_THAT(q[2].text, ElementsAre("Grant is _____ in Grant's tomb.", "A. buried", "B. entombed",
                                     "C. living"));
  EXPECT_EQ(q[2].correctAnswer, 2);

  // Only the right answer's feedback explains; the wrong ones' have no place in a test.
  EXPECT_EQ(q[3].correctAnswer, 3);
  EXPECT_THAT(q[3].explanation, Optional(ElementsAre("Very good!")));

  EXPECT_THAT(q[4].text,
              ElementsAre("Which answer equals 5?", "A. = 2 + 2", "B. = 2 + 3", "C. = 2 + 4"));
  EXPECT_EQ(q[4].correctAnswer, 2);
  EXPECT_THAT(q[4].explanation,
              Optional(ElementsAre("Only 2 + 3 makes 5: count them", "{ 2, 3 }.")));

  // A platform's own export writes HTML; the taker sees its text.
  EXPECT_THAT(q[5].text,
              ElementsAre("Which city is the capital of France?", "A. Paris", "B. Lyon"));
  EXPECT_THAT(q[5].explanation, Optional(ElementsAre("Yes & since 987.")));

  // An imported test saves its results, and shows the correct answer.
  EXPECT_TRUE(imported.test.HasOption(TestOption::SaveResults));
  EXPECT_TRUE(imported.test.HasOption(TestOption::ShowCorrectAnswer));
  EXPECT_TRUE(imported.test.HasOption(TestOption::LetterLabels));
}

// The last three members have defaults, so a case about a skipped or refused question gives only
// the name, the bank and the finding.
struct GiftCase {
  const char* name;
  const char* bank;
  const char* report;  // a finding it gives, "" for none at all
  std::vector<std::string> text = {};
  std::vector<std::string> explanation = {};
  int answer = 0;  // the correct answer, 1 to 6; 0: not looked at
};

class GiftImportCases : public ::testing::TestWithParam<GiftCase> {};

TEST_P(GiftImportCases, ReadsTheQuestionOrReportsItsLine) {
  const GiftCase& c = GetParam();
  const Imported imported = Import(c.bank);
  if (*c.report == '\0') {
    EXPECT_EQ(imported.report, "");
  } else {
    // One bank may give several findings: "Q {T}" holds a question of another kind and so no
    // multiple-choice question either. The case names the one it is about.
    EXPECT_THAT(imported.report, HasSubstr(c.report));
  }
  // Without an expected text there is no question to look at.
  if (c.text.empty()) {
    return;
  }
  ASSERT_EQ(imported.test.questions.size(), 1u);
  EXPECT_EQ(imported.test.questions[0].text, c.text);
  // An empty list in the table stands for no explanation.
  EXPECT_EQ(imported.test.questions[0].explanation.value_or(BlockLines{}), c.explanation);
  if (c.answer != 0) {
    EXPECT_EQ(imported.test.questions[0].correctAnswer, c.answer);
  }
}

// A weight of 100 makes a ~ answer right, so "{~b ~%100%a}" has answer 2; 0 and -50 are wrong
// without a word, and 50 is wrong with a warning. Feedback after #### is preferred to the right
// answer's own. Errors point to the character at fault: in "Q? {=a ~ #why}" the ~ of the empty
// answer is at column 8. A blank line ends a question even inside its answers, so the error then
// names the open brace, 1:4. Skipped questions are reported by line alone.
INSTANTIATE_TEST_SUITE_P(
    Table, GiftImportCases,
    ::testing::Values(
        GiftCase{"GeneralFeedbackBeforeTheRightAnswers",
                 "Q? {=a #fine ~b ####because}\n",
                 "",
                 {"Q?", "A. a", "B. b"},
                 {"because"}},
        GiftCase{"CrLfCommentsAndTabs",
                 "// c\r\nQ?\r\n{\r\n// inside\r\n\t~a\r\n\t=b\r\n}\r\n",
                 "",
                 {"Q?", "A. a", "B. b"},
                 {}},
        GiftCase{"LineBreaksOfTheTextKept",
                 "First line\nsecond line\\nthird {=a ~b}\n",
                 "",
                 {"First line", "second line", "third", "A. a", "B. b"},
                 {}},
        GiftCase{
            "ZeroWeightIsWrong", "Q? {=a ~%0%b ~%-50%c}\n", "", {"Q?", "A. a", "B. b", "C. c"}, {}},
        GiftCase{
            "EscapedColonsInTheTitle", "::A\\:B:: Q? {=a ~b}\n", "", {"Q?", "A. a", "B. b"}, {}},
        GiftCase{"MarkdownMarkerDropped", "[markdown]Q? {=a ~b}\n", "", {"Q?", "A. a", "B. b"}, {}},
        GiftCase{"BackslashBeforeOtherCharactersKept",
                 "C:\\temp? {=a ~b}\n",
                 "",
                 {"C:\\temp?", "A. a", "B. b"},
                 {}},
        GiftCase{"TrueFalseWithFeedback", "Q {TRUE#yes#no}\n",
                 "bank.gift:1: warning: true/false question skipped\n"},
        GiftCase{"ShortFalse", "Q {f}\n", "bank.gift:1: warning: true/false question skipped\n"},
        GiftCase{"TwoRightAnswers", "Q {=a =b ~c}\n",
                 "bank.gift:1: warning: question with more than one right answer skipped\n"},
        GiftCase{"FullWeightIsRight", "Q? {~b ~%100%a}\n", "", {"Q?", "A. b", "B. a"}, {}, 2},
        GiftCase{"PartialCreditCountsWrong",
                 "Q? {=a ~%50%b ~c}\n",
                 "bank.gift:1: warning: partial credit (~%N%) is not kept; those answers count as "
                 "wrong\n",
                 {"Q?", "A. a", "B. b", "C. c"},
                 {},
                 1},
        GiftCase{"NoRightAnswer", "Q {~a ~b}\n",
                 "bank.gift:1: warning: question with no right answer (=) skipped\n"},
        GiftCase{
            "SevenChoices", "Q {=a ~b ~c ~d ~e ~f ~g}\n",
            "bank.gift:1: warning: question with 7 choices (a test offers at most 6) skipped\n"},
        GiftCase{"NumericalOverLines", "\nQ {#\n=1822:0\n=%50%1822:2}\n",
                 "bank.gift:2: warning: numerical question skipped\n"},
        GiftCase{"EssayWithGeneralFeedback", "Q {####fb}\n",
                 "bank.gift:1: warning: essay question skipped\n"},
        GiftCase{"NoClosingBrace", "Q?\n{=a ~b\n",
                 "bank.gift:2:1: error: answers with no closing }\n"},
        GiftCase{"BlankLineInsideTheAnswers", "Q? {=a\n\n~b}\n",
                 "bank.gift:1:4: error: answers with no closing }\n"},
        GiftCase{"NoClosingTitle", "::T Q? {=a ~b}\n",
                 "bank.gift:1:1: error: a title with no closing ::\n"},
        GiftCase{"TextBeforeTheFirstAnswer", "Q? {  a =b ~c}\n",
                 "bank.gift:1:7: error: text before the first answer; each answer starts with = or "
                 "~\n"},
        GiftCase{"EmptyAnswer", "Q? {=a ~ #why}\n",
                 "bank.gift:1:8: error: an answer without text\n"},
        GiftCase{"UnclosedWeight", "Q? {=a ~%50b}\n",
                 "bank.gift:1:9: error: a weight is written %NUMBER%\n"},
        GiftCase{"TwoAnswerBlocks", "Q? {=a ~b} and {=c ~d}\n",
                 "bank.gift:1:16: error: a second { in one question\n"},
        GiftCase{"NoText", "{=a ~b}\n",
                 "bank.gift:1:1: error: a question with no text before its answers\n"},
        GiftCase{"OnlyOtherKinds", "Q {T}\n\n// c\n",
                 "bank.gift: error: the bank holds no multiple-choice questions\n"},
        GiftCase{"Empty", "", "bank.gift: error: the bank holds no multiple-choice questions\n"}),
    [](const ::testing::TestParamInfo<GiftCase>& info) { return std::string(info.param.name); });

// The third word would make the choice 95 characters long, so it goes to a line of its own,
// indented by three blanks to stand below the choice's text and not its letter.
TEST(GiftImport, WrapsLongTextsAndChoices) {
  const std::string word(30, 'x');
  const Imported imported = Import("Question " + std::string(100, 'q') + " end {=" + word + " " +
                                   word + " " + word + " ~b #" + std::string(90, 'e') + "}\n");
  ASSERT_EQ(imported.test.questions.size(), 1u);
  EXPECT_THAT(imported.test.questions[0].text,
              ElementsAre("Question", std::string(78, 'q'), std::string(22, 'q') + " end",
                          "A. " + word + " " + word, "   " + word, "B. b"));
  // The long feedback belongs to the wrong choice b, so it is dropped and not wrapped.
  EXPECT_EQ(imported.test.questions[0].explanation, std::nullopt);
}

TEST(GiftImport, WhatABuildWouldRefuseIsReportedAtTheQuestionsLine) {
  std::string tall = "First? {=a ~b}\n\n// a tall one\nTall?";
  for (int k = 0; k < 30; ++k)
    tall += "\\nline";
  // Calls the importer directly because the helper has a fixed title, and this one must be longer
  // than 40 characters. The finding about the title belongs to no line and comes first.
  Diagnostics findings;
  ImportGift(tall + " {=a ~b}\n", std::string(45, 't'), findings);
  EXPECT_EQ(findings.Format("bank.gift"),
            "bank.gift: warning: the title (the bank's name) is cut to 40 characters: \"" +
                std::string(40, 't') +
                "\"\n"
                "bank.gift:4: error: question 2 has 33 lines; a text holds at most 25\n");
}

TEST(GiftImport, RefusesMoreQuestionsThanATestHolds) {
  std::string bank;
  for (int i = 0; i < 251; ++i) {
    bank += "Q" + std::to_string(i) + "? {=a ~b}\n\n";
  }
  EXPECT_EQ(Import(bank).report,
            "bank.gift:501:1: error: a test holds at most 250 questions; split the bank here\n");
}

}  // namespace
}  // namespace ql
