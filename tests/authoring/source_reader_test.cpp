/*
 * Turns TOML test sources into test images and compares the images field by field, then feeds in
 * faulty sources and compares the first finding, its position included. The Read helper passes
 * each text to ReadTestSource with a fixed file name and time stamp, and the findings gather in
 * the Diagnostics object its caller supplies. A good source must leave that object's report empty,
 * while a bad one must put the expected line first. The table at the end supplies the bad sources
 * to one parameterised test.
 */
#include "authoring/source_reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace ql {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixed, so that an image whose source gives no created date has a known one. In the date, 44
// years since 1980 stand in the top 7 bits, then month 3 and day 1.
constexpr DosStamp kStamp{0x5861, 0x4BC0};  // 2024-03-01 09:30:00

constexpr const char* kMinimal = R"(title = "Fractions"

[[questions]]
text = """
What is 1/2 + 1/4?
A. 3/4
B. 2/6
"""
choices = 2
answer = "A"
)";

// Findings are added to the caller's object, so a test needs a fresh one to compare the whole
// report.
TestSource Read(const std::string& text, Diagnostics& findings) {
  return ReadTestSource(text, "t.toml", kStamp, findings);
}

TEST(SourceReader, ReadsAMinimalSource) {
  Diagnostics findings;
  const TestSource source = Read(kMinimal, findings);
  // An empty report rules out warnings as well as errors.
  EXPECT_EQ(findings.Format("t.toml"), "");
  const TestImage& image = source.image;
  EXPECT_EQ(image.title, "Fractions");
  ASSERT_EQ(image.questions.size(), 1u);
  // TOML drops the line end right after the opening quotes, and the one before the closing quotes
  // ends the last line, so there are three lines and no blank one.
  EXPECT_THAT(image.questions[0].text, ElementsAre("What is 1/2 + 1/4?", "A. 3/4", "B. 2/6"));
  EXPECT_EQ(image.questions[0].choiceCount, 2);
  // The letter A is stored as 1; 0 is not the first choice.
  EXPECT_EQ(image.questions[0].correctAnswer, 1);
  // A missing key leaves the field without a value, which differs from a key with an empty text.
  EXPECT_FALSE(image.questions[0].more.has_value());
  EXPECT_EQ(image.createdDate, kStamp.date);
  EXPECT_EQ(image.createdTime, kStamp.time);
  // Without [options]: letters A to F and the results screen, nothing else.
  EXPECT_EQ(image.options,
            OptionMask(TestOption::LetterLabels) | OptionMask(TestOption::ShowResults));
  // The text's lines are where the source holds them.
  EXPECT_EQ(source.map.questions[0].text.Line(1).line, 6u);
  EXPECT_EQ(source.map.questions[0].text.Line(1).column, 1u);
}

TEST(SourceReader, SectionsImplyTheirOptionsUnlessTheSourceSetsThem) {
  Diagnostics findings;
  // The minimal source is joined on from the blank line before its [[questions]]. Its own title
  // line has to go, since it would land inside [options] and be taken for an option.
  const TestSource source = Read(std::string(R"(title = "T"
info_text = "Read this first."
results_trailer = "Thank you."
help_topics = []

[options]
letter_labels = false
results_trailer = false
retake_allowed = true
)") + std::string(kMinimal).substr(std::string(kMinimal).find("\n[[")),
                                 findings);
  EXPECT_EQ(findings.Format("t.toml"), "");
  const TestImage& image = source.image;
  EXPECT_TRUE(image.HasOption(TestOption::ShowTestInfo));
  // An empty list is enough; the presence of the key switches the option on.
  EXPECT_TRUE(image.HasOption(TestOption::HelpTopics));
  // The explicit false wins over the option the trailer would imply, yet the trailer's text is
  // still kept in the image.
  EXPECT_FALSE(image.HasOption(TestOption::ResultsTrailer));
  EXPECT_FALSE(image.HasOption(TestOption::LetterLabels));
  EXPECT_TRUE(image.HasOption(TestOption::RetakeAllowed));
  EXPECT_FALSE(image.HasOption(TestOption::CustomTexts));
  EXPECT_THAT(image.resultsTrailer, ElementsAre("Thank you."));
}

TEST(SourceReader, WritesTheSectionBlocksAsThePlayerReadsThem) {
  Diagnostics findings;
  // The numbered entries are given out of order on purpose, 10 before 2, and screen texts are
  // named both by name and by number, so the order in the image must come from sorting by number.
  const TestSource source = Read(R"(title = "T"
created = 1999-12-31T23:59:58
thresholds = [50, 70, 90]
detail_labels = ["Name", "Class"]
start_commands = ["#D1"]

[colours]
text = { foreground = "Light Grey", background = 4 }
help = { foreground = "light-gray", background = "black" }

[band_commands]
10 = "#D3"
2 = "#D1"

[custom_texts]
txtQuit = "Exit"
1 = "Hints"
txtRight = "Well done!"

[[utilities]]
title = "Calculator"
command = "#UCALC"

[[utilities]]
title = "Notes"
command = "#UNOTES"
)",
                                 findings);
  EXPECT_EQ(findings.Format("t.toml"), "");
  const TestImage& image = source.image;
  EXPECT_EQ(image.createdDate, ((1999 - 1980) << 9) | (12 << 5) | 31);
  // DOS time counts seconds in steps of two, so 58 is stored as 29.
  EXPECT_EQ(image.createdTime, (23 << 11) | (59 << 5) | 29);
  EXPECT_TRUE(image.hasThresholds);
  EXPECT_THAT(image.thresholds, ElementsAre("50", "70", "90"));
  EXPECT_TRUE(image.hasBandCommands);
  // The number is padded to two columns and the text follows at once, which leaves a blank after 2
  // and none after 10.
  EXPECT_THAT(image.bandCommands, ElementsAre("2 #D1", "10#D3"));
  // txtQuit is entry 2 and txtRight entry 46, the last one.
  EXPECT_THAT(image.customTexts, ElementsAre("1 Hints", "2 Exit", "46Well done!"));
  // Titles come first and commands after them, in the same order, so the command of entry i lies
  // half the list further on.
  EXPECT_THAT(image.utilitiesMenu, ElementsAre("Calculator", "Notes", "#UCALC", "#UNOTES"));
  EXPECT_THAT(image.detailLabels, ElementsAre("Name", "Class"));
  EXPECT_THAT(image.startCommands, ElementsAre("#D1"));
  // Colour names are matched without regard to case, to a blank or hyphen, or to grey or gray;
  // numbers are taken as they are.
  EXPECT_EQ(image.textColours, (ColourPair{7, 4}));
  EXPECT_EQ(image.helpColours, (ColourPair{7, 0}));
  EXPECT_TRUE(image.HasOption(TestOption::CustomTexts));
  EXPECT_TRUE(image.HasOption(TestOption::UtilitiesMenu));
  EXPECT_TRUE(image.HasOption(TestOption::CustomDetails));
  EXPECT_TRUE(image.HasOption(TestOption::StartCommands));
  EXPECT_FALSE(image.HasOption(TestOption::ShowTestInfo));
}

TEST(SourceReader, TextsBecomeCodePage437) {
  Diagnostics findings;
  const TestSource source = Read(R"(title = "Café ½ ☺"
[[questions]]
text = "Wie heißt die Straße?"
choices = 1
answer = 1
more = """
line one

"""
explanation = ""
)",
                                 findings);
  EXPECT_EQ(findings.Format("t.toml"), "");
  EXPECT_EQ(source.image.title, "Caf\x82 \xAB \x01");
  // The sharp s is 0xE1 in this code page. The literal is split before the e, which would
  // otherwise be read as a further hex digit of the escape.
  EXPECT_THAT(source.image.questions[0].text, ElementsAre("Wie hei\xE1t die Stra\xE1"
                                                          "e?"));
  // The blank line inside the quotes is a line of the text; the final line end adds no third one.
  EXPECT_THAT(*source.image.questions[0].more, ElementsAre("line one", ""));
  // An explanation that is given but empty is present with no lines, unlike one left out.
  ASSERT_TRUE(source.image.questions[0].explanation.has_value());
  EXPECT_TRUE(source.image.questions[0].explanation->empty());
}

struct BadSource {
  // Becomes the test's name, so it must be unique in the table and hold no blanks or punctuation.
  const char* name;
  std::string text;
  std::string finding;  // the whole first line that the reader reports
};

class SourceReaderErrors : public ::testing::TestWithParam<BadSource> {};

// Just the first line of the report is compared, since one mistake may lead to further findings. A
// report of a single line works too: find then gives npos and substr takes it all.
TEST_P(SourceReaderErrors, ReportsWhereTheProblemIs) {
  Diagnostics findings;
  Read(GetParam().text, findings);
  ASSERT_TRUE(findings.HasErrors());
  const std::string report = findings.Format("t.toml");
  EXPECT_EQ(report.substr(0, report.find('\n')), GetParam().finding);
}

const std::string kQuestion = "\n[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = \"A\"\n";

// Positions count from 1 and point as closely as they can: at the key for an unknown name, at the
// value for a wrong one, at the character for one that cannot be stored, and at the table's header
// when a key is missing. In thresholds = [50, 300] the 300 starts at column 19. For a repeated
// entry the second place is named, since txtQuit is already entry 2. The years end at 2107 because
// a DOS date has 7 bits for them: 1980 + 127.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceReaderErrors,
    ::testing::Values(
        BadSource{"Syntax", "title = \"T\"\n[options\n",
                  "t.toml:2:9: error: Error while parsing table header: expected ']', saw '\\n'"},
        BadSource{"NoTitle", kQuestion,
                  "t.toml:1:1: error: the test has no title (title = \"...\")"},
        BadSource{"UnknownKey", "title = \"T\"\ntitel = \"T\"\n",
                  "t.toml:2:1: error: unknown key 'titel' in the test source"},
        BadSource{"TitleNotAString", "title = 5\n", "t.toml:1:9: error: title must be a string"},
        BadSource{
            "NotCp437",
            "title = \"T\"\n[[questions]]\ntext = \"\"\"\nPrice in €?\n\"\"\"\nchoices = 1\nanswer "
            "= 1\n",
            "t.toml:4:10: error: '€' (U+20AC) is not in code page 437, the player's character set"},
        BadSource{"OmegaInText",
                  "title = \"T\"\n[[questions]]\ntext = \"R in Ω\"\nchoices = 1\nanswer = 1\n",
                  "t.toml:3:14: error: 'Ω' is the line break of the test file's texts and cannot "
                  "stand in a text"},
        BadSource{"Tab", "title = \"T\"\ninfo_text = \"a\\tb\"\n",
                  "t.toml:2:15: error: a tab; write blanks instead"},
        BadSource{
            "AnswerLetter",
            "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = \"G\"\n",
            "t.toml:5:10: error: question 1 answer must be a letter A to F or a number 1 to 6"},
        BadSource{"MissingChoices", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nanswer = \"A\"\n",
                  "t.toml:2:1: error: question 1 has no choices"},
        BadSource{"UnknownQuestionKey", "title = \"T\"" + kQuestion + "explain = \"x\"\n",
                  "t.toml:6:1: error: unknown key 'explain' in question 1"},
        BadSource{"UnknownOption", "title = \"T\"\n[options]\nshuffle = true\n",
                  "t.toml:3:1: error: unknown option 'shuffle'"},
        BadSource{"OptionNotBool", "title = \"T\"\n[options]\nshow_results = 1\n",
                  "t.toml:3:16: error: options.show_results must be true or false"},
        BadSource{"ColourName", "title = \"T\"\n[colours]\ntext = { foreground = \"pink\" }\n",
                  "t.toml:3:23: error: 'pink' is not a colour; the colours are black, blue, green, "
                  "cyan, red, "
                  "magenta, brown, light grey, dark grey, light blue, light green, light cyan, "
                  "light red, "
                  "light magenta, yellow and white"},
        BadSource{"ColourNotANumber", "title = \"T\"\n[colours]\nnote = { background = 1.5 }\n",
                  "t.toml:3:23: error: a background must be a colour name or a number from 0 to "
                  "15"},
        BadSource{"ScreenTextName", "title = \"T\"\n[custom_texts]\ntxtLeave = \"Go\"\n",
                  "t.toml:3:1: error: 'txtLeave' is not a screen text; give its name (txtQuit) or "
                  "number (1 to 46)"},
        BadSource{"ScreenTextTwice",
                  "title = \"T\"\n[custom_texts]\ntxtQuit = \"Go\"\n2 = \"Leave\"\n",
                  "t.toml:4:1: error: entry 2 is given twice"},
        BadSource{"LeadingBlank", "title = \"T\"\n[band_commands]\n3 = \" #D1\"\n",
                  "t.toml:3:5: error: the player drops the blanks this begins with"},
        BadSource{"Band", "title = \"T\"\n[band_commands]\n11 = \"#D1\"\n",
                  "t.toml:3:1: error: '11' is not a band; the bands are 0 to 10"},
        BadSource{"Threshold", "title = \"T\"\nthresholds = [50, 300]\n",
                  "t.toml:2:19: error: a threshold must be a whole number from 0 to 255"},
        BadSource{"CreatedYear", "title = \"T\"\ncreated = 1975-01-01\n",
                  "t.toml:2:11: error: created must lie in the years 1980 to 2107, which a test "
                  "file can hold"},
        BadSource{"QuestionsNotTables", "title = \"T\"\nquestions = [1, 2]\n",
                  "t.toml:2:13: error: questions must be an array of tables ([[questions]])"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ql
