/*
 * Checks the findings about a test's limits by comparing their formatted text. The image tests
 * change one thing in GoodImage and pass it to CheckTestImage; the source tests hand TOML text to
 * CheckTestSource, which reads it and checks the limits in one go, so their findings also carry
 * line and column. Two tables share the Limit type, one for errors and one for warnings that must
 * come without an error. A few tests drive Diagnostics directly, for its escaping and merging.
 */
#include "authoring/test_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "authoring/source_reader.hpp"
#include "authoring/test_compiler.hpp"

namespace ql {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TestImage GoodImage() {
  TestImage image;
  image.title = "A good test";
  image.SetOption(TestOption::LetterLabels, true);
  image.questions.push_back({{"Which?", "A. this", "B. that"}, 2, 2, std::nullopt, std::nullopt});
  return image;
}

// With the default empty map there is no position to print, and a finding reads "T.QLT: error:
// ..." without line and column.
std::string Check(const TestImage& image, const SourceMap& map = {}) {
  Diagnostics findings;
  CheckTestImage(image, map, findings);
  return findings.Format("T.QLT");
}

TEST(TestCheck, AGoodTestHasNoFindings) {
  EXPECT_THAT(Check(GoodImage()), IsEmpty());
}

// One table row: breakIt changes a fresh GoodImage, and finding is a piece of the text expected
// afterwards. The name becomes part of the test's name, so it must be unique in its table and hold
// only letters, digits or underscores.
struct Limit {
  const char* name;
  std::function<void(TestImage&)> breakIt;
  std::string finding;
};

class TestCheckLimits : public ::testing::TestWithParam<Limit> {};

TEST_P(TestCheckLimits, ReportsTheBrokenLimit) {
  TestImage image = GoodImage();
  GetParam().breakIt(image);
  // Looks for a part of the text, so a row may cause other findings as well without failing.
  EXPECT_THAT(Check(image), HasSubstr(GetParam().finding));
}

// A question whose only line writes no labelled choices, so a row can set any count or answer
// without the text contradicting it.
QuestionImage Question(std::uint8_t choices, std::uint8_t answer) {
  return {{"Q"}, choices, answer, std::nullopt, std::nullopt};
}

// Lengths and counts mostly sit one past their limit, so a limit moved by one shows up: "#D" and
// 69 digits make 71 characters against 70, and "GRADES01.TXTX" makes 13 against 12. Background 14
// is a valid colour number but not one of the first eight. A custom text starts with its screen
// text's number, which doesn't count towards the width: "2 Leave the test now" is measured as 18
// characters. The answer is tried on both sides of its range, 0 and 4 for three choices.
INSTANTIATE_TEST_SUITE_P(
    Table, TestCheckLimits,
    ::testing::Values(
        Limit{"Title", [](TestImage& t) { t.title = std::string(41, 'T'); },
              "T.QLT: error: the title is 41 characters long; it holds at most 40\n"},
        Limit{"GradeFile", [](TestImage& t) { t.gradeFileName = "GRADES01.TXTX"; },
              "error: grade_file is 13 characters long; it holds at most 12"},
        Limit{"EndCommand", [](TestImage& t) { t.endCommand = "#D" + std::string(69, '1'); },
              "error: end_command is 71 characters long; it holds at most 70"},
        Limit{"Foreground", [](TestImage& t) { t.textColours.foreground = 200; },
              "error: colours.text: the foreground 200 is no colour; the colours are 0 to 15"},
        Limit{"BrightBackground", [](TestImage& t) { t.noteColours.background = 14; },
              "error: colours.note: a background must be one of the first eight colours (black "
              "to light grey)"},
        Limit{"Lines", [](TestImage& t) { t.infoText.assign(26, "x"); },
              "error: info_text has 26 lines; a text holds at most 25"},
        Limit{"LineLength",
              [](TestImage& t) { t.questions[0].text.push_back(std::string(82, 'x')); },
              "error: question 1, line 4: 82 characters; a line holds at most 81"},
        Limit{"Questions", [](TestImage& t) { t.questions.assign(251, Question(2, 1)); },
              "error: there are 251 questions; a test has at most 250"},
        Limit{"Topics",
              [](TestImage& t) {
                // Each topic is valid by itself, so the number of topics is the one limit broken.
                t.helpTopics.assign(31, {"Topic", {"text"}});
                t.SetOption(TestOption::HelpTopics, true);
              },
              "error: there are 31 help topics; a test has at most 30"},
        Limit{"TopicTitle",
              [](TestImage& t) {
                // The HelpTopics option stays off here, so the row also shows that a section's
                // limits are checked while its option is off.
                t.helpTopics.push_back({std::string(41, 'h'), {"text"}});
              },
              "error: help topic 1 title is 41 characters long; it holds at most 40"},
        Limit{"NoChoices", [](TestImage& t) { t.questions[0] = Question(0, 1); },
              "error: question 1 has 0 choices; a question has 1 to 6"},
        Limit{"SevenChoices", [](TestImage& t) { t.questions[0] = Question(7, 1); },
              "error: question 1 has 7 choices; a question has 1 to 6"},
        Limit{"AnswerOutside", [](TestImage& t) { t.questions[0] = Question(3, 4); },
              "error: question 1: the answer must be one of its 3 choices (1 to 3)"},
        Limit{"AnswerZero", [](TestImage& t) { t.questions[0] = Question(3, 0); },
              "error: question 1: the answer must be one of its 3 choices (1 to 3)"},
        Limit{"ScreenTextNumber", [](TestImage& t) { t.customTexts = {"47Hello"}; },
              "error: custom text line 1 names screen text 47; they are numbered 1 to 46"},
        Limit{"ScreenTextWidth", [](TestImage& t) { t.customTexts = {"2 Leave the test now"}; },
              "error: txtQuit is 18 characters long; it holds at most 12"},
        Limit{"Band",
              [](TestImage& t) {
                t.hasBandCommands = true;
                // The leading digits are the band and the rest is its command, with no space
                // needed between them; 12 is past the last band, 10.
                t.bandCommands = {"12#D1"};
              },
              "error: band command line 1 is for band 12; the bands are 0 to 10"},
        Limit{"BandCommand",
              [](TestImage& t) {
                t.hasBandCommands = true;
                // The band number and the space after it are not counted: "#D" and 59 digits make
                // the 61 characters reported.
                t.bandCommands = {"3 #D" + std::string(59, '1')};
              },
              "error: the command of band 3 is 61 characters long; it holds at most 60"},
        Limit{"Thresholds",
              [](TestImage& t) {
                t.hasThresholds = true;
                // Eleven times the valid value 50, so that the count is at fault and no single
                // threshold is.
                t.thresholds.assign(11, "50");
              },
              "error: there are 11 thresholds; a test has at most 10"},
        Limit{"ThresholdValue",
              [](TestImage& t) {
                t.hasThresholds = true;
                // Thresholds are held as text, which lets an image carry 300 although the range
                // ends at 255.
                t.thresholds = {"300"};
              },
              "error: threshold 1 is 300; it must be 0 to 255"},
        Limit{"Details", [](TestImage& t) { t.detailLabels.assign(6, "Label"); },
              "error: detail_labels has 6 labels; the player asks at most 5 details"},
        Limit{"DetailLength", [](TestImage& t) { t.detailLabels = {std::string(61, 'd')}; },
              "error: detail label 1 is 61 characters long; it holds at most 60"},
        Limit{"UtilityTitle",
              [](TestImage& t) {
                // The menu is a flat list in which a title line is followed by its command line;
                // the command is valid, so the title alone is too long.
                t.utilitiesMenu = {std::string(41, 'u'), "#UCALC"};
              },
              "error: utility 1 title is 41 characters long; it holds at most 40"}),
    [](const ::testing::TestParamInfo<Limit>& info) { return std::string(info.param.name); });

class TestCheckWarnings : public ::testing::TestWithParam<Limit> {};

TEST_P(TestCheckWarnings, WarnsWithoutAnError) {
  TestImage image = GoodImage();
  GetParam().breakIt(image);
  Diagnostics findings;
  CheckTestImage(image, {}, findings);
  // A row that also causes an error fails here even if its warning is found, which keeps warnings
  // from turning into errors unnoticed.
  EXPECT_FALSE(findings.HasErrors()) << findings.Format("T.QLT");
  EXPECT_THAT(findings.Format("T.QLT"), HasSubstr(GetParam().finding));
}

// Here the image stays within the hard limits but would not play as written. Twenty rows fit above
// the answer area, so 21 is the first count to warn, and an explanation warns at 23 lines because
// its window shows 22. The added line "  C) neither" counts as a third choice beside "A. this" and
// "B. that", in spite of its indent and parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Table, TestCheckWarnings,
    ::testing::Values(Limit{"QuestionIntoAnswerArea",
                            [](TestImage& t) { t.questions[0].text.assign(21, "line"); },
                            "warning: question 1 takes 21 rows of the screen; from row 22 the "
                            "answer area covers it (20 fit)"},
                      Limit{"LongLinesWrap",
                            [](TestImage& t) {
                              // Lines of 80 characters are within the 81 a line may hold but take
                              // two rows each on the screen: 11 lines make 22 rows.
                              t.questions[0].text.assign(11, std::string(80, 'w'));
                            },
                            "warning: question 1 takes 22 rows"},
                      Limit{"WindowTooTall",
                            [](TestImage& t) { t.questions[0].explanation = BlockLines(23, "x"); },
                            "warning: question 1 explanation has 23 lines; its window shows 22 "
                            "without running off the screen"},
                      Limit{"CommandsHideText",
                            [](TestImage& t) {
                              // A single command line is enough to make the whole block run, and
                              // "Look!" is then lost to the reader.
                              t.questions[0].more = BlockLines{"#D2", "Look!"};
                            },
                            "warning: question 1 more holds command lines, so it is run and its "
                            "other lines are not shown"},
                      Limit{"UnknownCommand",
                            [](TestImage& t) {
                              t.startCommands = {"#X RUN"};
                              // Turned on because the player ignores start commands while their
                              // option is off.
                              t.SetOption(TestOption::StartCommands, true);
                            },
                            "warning: start command '#X RUN' is no command: the second character "
                            "must be Z, U, P or D"},
                      Limit{"MoreChoicesWritten",
                            [](TestImage& t) { t.questions[0].text.push_back("  C) neither"); },
                            "warning: question 1 writes 3 choices (A to C) but has choices = 2; "
                            "the answer labels A to B are offered"},
                      Limit{"FewerDigitChoicesWritten",
                            [](TestImage& t) {
                              // With letter labels off, written choices are counted by their
                              // digits; "1. this" alone gives the range "1 to 1" against the two
                              // offered.
                              t.SetOption(TestOption::LetterLabels, false);
                              t.questions[0].text = {"Which?", "1. this"};
                            },
                            "warning: question 1 writes 1 choice (1 to 1) but has choices = 2; "
                            "the answer labels 1 to 2 are offered"},
                      Limit{"OptionWithoutSection",
                            [](TestImage& t) { t.SetOption(TestOption::HelpTopics, true); },
                            "warning: option help_topics is on but the test has no help_topics"},
                      Limit{"UtilitiesWithNothingToList",
                            [](TestImage& t) {
                              t.SetOption(TestOption::UtilitiesMenu, true);
                              // A title with no command line after it makes no complete utility,
                              // so the menu stays empty although the option is on.
                              t.utilitiesMenu = {"Calculator"};
                            },
                            "warning: the utilities block has 1 line, and a utility takes a title "
                            "line and a command line: the Utilities button has nothing to list "
                            "and only beeps"},
                      Limit{"SectionWithoutOption", [](TestImage& t) { t.infoText = {"Hello"}; },
                            "warning: the test has info_text but option show_test_info is off, so "
                            "the player ignores it"}),
    [](const ::testing::TestParamInfo<Limit>& info) { return std::string(info.param.name); });

// The near side of the limit that the QuestionIntoAnswerArea row crosses with 21. These lines
// write no choices at all, which gives no warning either, though the question has two.
TEST(TestCheck, AQuestionOfTwentyRowsFits) {
  TestImage image = GoodImage();
  image.questions[0].text.assign(20, "line");
  EXPECT_THAT(Check(image), IsEmpty());
}

TEST(TestCheck, PointsAtTheSourceLine) {
  Diagnostics findings;
  const TestSource source =
      ReadTestSource("title = \"T\"\n[[questions]]\ntext = \"\"\"\nQ\nA\n" + std::string(85, 'x') +
                         "\n\"\"\"\nchoices = 2\nanswer = 3\n",
                     "t.toml", {}, findings);
  CheckTestImage(source.image, source.map, findings);
  EXPECT_EQ(findings.Format("t.toml"),
            "t.toml:6:1: error: question 1, line 3: 85 characters; a line holds at most 81\n"
            "t.toml:9:10: error: question 1: the answer must be one of its 2 choices (1 to 2)\n");
}

// A question's answer and choices, checked whole: each fault once, at its line, in the
// author's own terms.
struct AnswerCase {
  const char* name;
  const char* question;  // the keys after [[questions]] on line 2
  const char* findings;
};

class CheckTestSourceAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CheckTestSourceAnswers, SaysEachFaultOnceWhereItIs) {
  Diagnostics findings;
  CheckTestSource(std::string("title = \"T\"\n[[questions]]\n") + GetParam().question, "t.toml", {},
                  findings);
  // The whole text is compared, so a fault reported twice, once by the reader and once by the
  // limits, fails.
  EXPECT_EQ(findings.Format("t.toml"), GetParam().findings);
}

// The range is worded as the author wrote the answer: "D" gets "A to C" and 4 gets "1 to 3", and a
// small letter counts as a letter. An absent key has no value to point at, so the finding points
// at the question's header, 2:1. Without choices there is no range, so the answer "A" gets no
// finding of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckTestSourceAnswers,
    ::testing::Values(
        AnswerCase{"LetterOutOfRange", "text = \"Q\"\nchoices = 3\nanswer = \"D\"\n",
                   "t.toml:5:10: error: question 1: the answer must be one of its 3 choices (A to "
                   "C)\n"},
        AnswerCase{"SmallLetterOutOfRange", "text = \"Q\"\nchoices = 1\nanswer = \"b\"\n",
                   "t.toml:5:10: error: question 1: the answer must be A, its only choice\n"},
        AnswerCase{"NumberOfAnOnlyChoice", "text = \"Q\"\nchoices = 1\nanswer = 2\n",
                   "t.toml:5:10: error: question 1: the answer must be 1, its only choice\n"},
        AnswerCase{"NumberOutOfRange", "text = \"Q\"\nchoices = 3\nanswer = 4\n",
                   "t.toml:5:10: error: question 1: the answer must be one of its 3 choices (1 to "
                   "3)\n"},
        AnswerCase{"MissingChoices", "text = \"Q\"\nanswer = \"A\"\n",
                   "t.toml:2:1: error: question 1 has no choices\n"},
        AnswerCase{"MissingChoicesAndAnswer", "text = \"Q\"\n",
                   "t.toml:2:1: error: question 1 has no choices\n"
                   "t.toml:2:1: error: question 1 has no answer\n"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(CheckTestSource, OneRunReportsTheReadersErrorsAndTheLimits) {
  Diagnostics findings;
  const auto image =
      CheckTestSource("title = \"" + std::string(41, 't') +
                          "\"\n[options]\nhelp_topics = true\nretake_allowed = \"yes\"\n"
                          "[[questions]]\ntext = \"Q\"\nchoices = 9\nanswer = \"G\"\n",
                      "t.toml", {}, findings);
  EXPECT_FALSE(image);
  // The title's length and the choices, limits, come with the reader's faults; the warning
  // about help_topics waits for a source that reads.
  EXPECT_EQ(findings.Format("t.toml"),
            "t.toml:1:9: error: the title is 41 characters long; it holds at most 40\n"
            "t.toml:4:18: error: options.retake_allowed must be true or false\n"
            "t.toml:7:11: error: question 1 has 9 choices; a question has 1 to 6\n"
            "t.toml:8:10: error: question 1 answer must be a letter A to F or a number 1 to 6\n");
}

// A finding's file name and message are shown as a terminal would not obey them.
TEST(Diagnostics, ControlCharactersAreShownNotSent) {
  Diagnostics findings;
  // The hex escape ends at "[", which is no hex digit, so the message holds one real ESC character
  // followed by "[1A".
  findings.Warning({1, 2}, "start command '\x1b[1A' is no command");
  EXPECT_EQ(findings.Format("t\x1b.toml"),
            "t\\x1b.toml:1:2: warning: start command '\\x1b[1A' is no command\n");
}

// The characters a source diagnostic echoes: a control character is shown, never sent.
TEST(CheckTestSource, AnEchoedCharacterIsShownNotSent) {
  Diagnostics findings;
  // U+009B is the one-character form of ESC "[", so printed raw with "2J" after it, it could clear
  // the screen; escaping ESC alone would not cover it.
  CheckTestSource(
      "title = \"T\\u009b2J\\u007f\"\n[[questions]]\ntext = \"Q\"\nchoices = 1\n"
      "answer = 1\n",
      "t.toml", {}, findings);
  // The column counts decoded characters inside the string: the quote is at 9, T at 10, U+009B at
  // 11, "2J" at 12 and 13, and U+007F at 14, although each escape is six characters long in the
  // source.
  EXPECT_EQ(findings.Format("t.toml"),
            "t.toml:1:11: error: '\\u009b' (U+009B) is not in code page 437, the player's "
            "character set\n"
            "t.toml:1:14: error: '\\x7f' (U+007F) is not in code page 437, the player's "
            "character set\n");
}

TEST(Diagnostics, ASecondPassAddsOnlyWhatIsNew) {
  Diagnostics first;
  first.Error({3, 5}, "read");
  Diagnostics second;
  second.Error({3, 5}, "the same place again");
  second.Error({4, 1}, "a limit");
  second.Warning({6, 1}, "a warning");
  // The finding at 3:5 is left out because first already has one at that place, even though the
  // message differs; the warning is left out because only errors are asked for.
  first.AddNew(second, Severity::kError);
  EXPECT_EQ(first.Format("t.toml"), "t.toml:3:5: error: read\nt.toml:4:1: error: a limit\n");
}

TEST(CheckTestSource, AColourOutsideTheScreensPointsAtItsValue) {
  Diagnostics findings;
  EXPECT_FALSE(CheckTestSource(
      "title = \"T\"\n[colours]\nnote = { background = \"yellow\" }\n"
      "help = { foreground = 16 }\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n",
      "t.toml", {}, findings));
  // Both values start at column 23, after "note = { background = " and "help = { foreground = ",
  // 22 characters each. Yellow is a known colour name and fails only as a background.
  EXPECT_EQ(findings.Format("t.toml"),
            "t.toml:3:23: error: colours.note: a background must be one of the first eight "
            "colours (black to light grey)\n"
            "t.toml:4:23: error: colours.help: the foreground 16 is no colour; the colours are 0 "
            "to 15\n");
}

TEST(CheckTestSource, AnOptionWarningPointsAtTheOption) {
  Diagnostics findings;
  // A warning alone still yields a result, unlike the errors in the tests above.
  EXPECT_TRUE(
      CheckTestSource("title = \"T\"\n[options]\nhelp_topics = true\n"
                      "[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = 2\n",
                      "t.toml", {}, findings));
  // Column 1 is the option's key, not its value: the option is valid in itself and conflicts with
  // an absent section.
  EXPECT_EQ(findings.Format("t.toml"),
            "t.toml:3:1: warning: option help_topics is on but the test has no help_topics\n");
}

}  // namespace
}  // namespace ql
