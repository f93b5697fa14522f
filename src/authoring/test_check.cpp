/*
 * Checks a test image against the limits of the test file and of the player's screen, and adds
 * what it finds to the caller's findings. CheckTestImage builds a Checker that borrows the image,
 * the source map and the findings; Run then walks the single fields, the section blocks, the help
 * topics and the questions. Image and map are read side by side: the entry or line index that
 * fails in the image also picks the position to report from the map. Errors mark values outside a
 * limit, while warnings mark content the player would skip, ignore or not show in full. A finding
 * does not end the run, so one pass gathers problems from all sections.
 */
#include "authoring/test_check.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/cp437_text.hpp"
#include "authoring/source_schema.hpp"
#include "authoring/written_files.hpp"
#include "core/test_format.hpp"

namespace ql {
namespace {

// The shared limits are brought to std::size_t so that they compare with container sizes without
// mixing signed and unsigned.
constexpr auto kLines = static_cast<std::size_t>(kMaxLines);
constexpr auto kQuestions = static_cast<std::size_t>(kMaxQuestions);
constexpr auto kHelpTopics = static_cast<std::size_t>(kMaxHelpTopics);
constexpr std::size_t kMaxThresholds = 10;
// Kept as int, like kMaxBand, because NumberField can return a negative number; compared as
// std::size_t, -1 would turn into a huge value.
constexpr int kMaxThreshold = 255;
constexpr int kMaxBand = 10;
constexpr std::size_t kMaxBandCommand = 60;
constexpr std::size_t kMaxDetails = 5;
constexpr std::size_t kMaxDetailLabel = 60;
constexpr std::size_t kMaxUtilityTitle = 40;
// The question text starts on row 2; from row 22 the answer labels and the status area cover it.
constexpr std::size_t kQuestionRows = 20;
constexpr std::size_t kScreenColumns = 80;
// The centred text window (explanations, "more" texts, help topics) fits the screen up to here.
constexpr std::size_t kWindowLines = 22;
// Passing a window limit gives a warning, whereas passing the limits in Block gives an error: 78
// characters can be stored but do not fit the window.
constexpr std::size_t kWindowColumns = 77;
constexpr int kColourCount = 16;
constexpr int kBackgroundCount = 8;

// Puts the number before the noun that suits it: 1 gives "1 character", while 0 and 2 take the
// plural.
std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The number field of a section line as the player reads it: the first `width` columns,
// trailing blanks dropped, a whole number or nothing.
std::optional<int> NumberField(std::string_view line, std::size_t width) {
  // The cut at `width` keeps the text after the number out of the parse. With width 2, "7 Quit"
  // leaves "7 " and gives 7, and "12Quit" gives 12, but "7Quit" leaves "7F"-like mixed content
  // such as "7Q" and gives nothing.
  std::string_view field = line.substr(0, std::min(width, line.size()));
  while (!field.empty() && field.back() == ' ') {
    field.remove_suffix(1);
  }
  // std::from_chars accepts a minus sign but no plus sign, so a plus is taken off first. A minus
  // stays, which is why callers also test for values below 0.
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
  }
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used up: from_chars stops without an error at the first character that
  // is no digit, so the end pointer has to be compared too. Leading blanks are not skipped and
  // also give nothing.
  if (field.empty() || error != std::errc{} || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return value;
}

// The choices a question text writes out: lines that begin, after blanks, with the labels
// "A." or "A)" on (or "1." on without letter labels), counted while they follow in order.
std::size_t WrittenChoices(const BlockLines& text, char first) {
  // `count` is both the result and the offset of the next label expected. With first 'A', lines
  // starting "A.", "C." and "B." give 2: "C." is passed over while B is awaited, and "B." then
  // matches.
  std::size_t count = 0;
  for (const std::string& line : text) {
    const auto at = line.find_first_not_of(' ');
    // The tests run from left to right: the blank-line and length tests must come before line[at]
    // and line[at + 1] are read. The count stops at kMaxChoices, so later labels are not taken as
    // choices.
    if (count < static_cast<std::size_t>(kMaxChoices) && at != std::string::npos &&
        at + 1 < line.size() && line[at] == first + static_cast<char>(count) &&
        (line[at + 1] == '.' || line[at + 1] == ')')) {
      ++count;
    }
  }
  return count;
}

// Holds references and no copies, so the image, the map and the findings must outlive it.
class Checker {
 public:
  Checker(const TestImage& image, const SourceMap& map, Diagnostics& findings)
      : image_(image), map_(map), findings_(findings) {}

  void Run() {
    Length(image_.title, kTitleLength, "the title", map_.title);
    Length(image_.gradeFileName, kFileNameLength, "grade_file", map_.gradeFileName);
    Length(image_.resultsFileName, kFileNameLength, "results_file", map_.resultsFileName);
    Length(image_.followUpProgram, kFileNameLength, "follow_up_program", map_.followUpProgram);
    CheckWrittenFiles(image_, map_, findings_);
    Length(image_.endCommand, kEndCommandLength, "end_command", map_.endCommand);
    Colours(image_.textColours, "text", map_.textColours);
    Colours(image_.helpColours, "help", map_.helpColours);
    Colours(image_.noteColours, "note", map_.noteColours);
    // An empty end command means there is none. Command would warn about it, since it has no
    // second character, so it is left out here.
    if (!image_.endCommand.empty()) {
      Command(image_.endCommand, "end_command", map_.endCommand);
    }

    InfoText();
    StartCommands();
    DetailLabels();
    Utilities();
    CustomTexts();
    Block(image_.resultsTrailer, "results_trailer", map_.resultsTrailer);
    OptionAndSection(TestOption::ResultsTrailer, !image_.resultsTrailer.empty());
    Thresholds();
    BandCommands();
    HelpTopics();
    Questions();
  }

 private:
  // The screen has sixteen foregrounds and the first eight of them as backgrounds.
  void Colours(ColourPair colours, std::string_view key, const ColourPlace& place) {
    const std::string what = "colours." + std::string(key);
    // Foreground and background are tested separately, each at its own position, so one pair can
    // yield two errors.
    if (colours.foreground >= kColourCount) {
      findings_.Error(place.foreground, what + ": the foreground " +
                                            std::to_string(colours.foreground) +
                                            " is no colour; the colours are 0 to 15");
    }
    if (colours.background >= kBackgroundCount) {
      findings_.Error(place.background,
                      what +
                          ": a background must be one of the first eight colours (black to "
                          "light grey)");
    }
  }

  // `limit` is the longest length allowed, so a text of exactly that size passes. The size in
  // bytes is the size in characters because the image holds its text in code page 437, one byte
  // each.
  void Length(std::string_view text, std::size_t limit, std::string_view what, SourcePosition at) {
    if (text.size() > limit) {
      findings_.Error(at, std::string(what) + " is " +
                              Count(text.size(), "character", "characters") +
                              " long; it holds at most " + std::to_string(limit));
    }
  }

  // The limits of every text block: its lines and their length. Within them a block always
  // compresses into the player's 5000-byte buffer (the writer asserts it).
  void Block(const BlockLines& lines, std::string_view what, const BlockPlace& place) {
    if (lines.size() > kLines) {
      // Line takes an index from 0, so kLines is the first line too many. The length loop below
      // still covers all lines, those beyond the limit included.
      findings_.Error(place.Line(kLines), std::string(what) + " has " +
                                              std::to_string(lines.size()) +
                                              " lines; a text holds at most 25");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].size() > kMaxLineLength) {
        findings_.Error(place.Line(i), std::string(what) + ", line " + std::to_string(i + 1) +
                                           ": " +
                                           Count(lines[i].size(), "character", "characters") +
                                           "; a line holds at most 81");
      }
    }
  }

  // A text shown in the centred window, which the screen holds up to 22 lines of 77 characters.
  void WindowText(const BlockLines& lines, std::string_view what, const BlockPlace& place) {
    // The upper bound leaves a text of more than kLines lines to the error from Block, so the same
    // excess is not reported twice. The warning is for 23 to 25 lines.
    if (lines.size() > kWindowLines && lines.size() <= kLines) {
      findings_.Warning(place.Line(kWindowLines),
                        std::string(what) + " has " + std::to_string(lines.size()) +
                            " lines; its window shows 22 without running off the screen");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lines of 78 to 81 characters get here; longer ones already have an error from Block. One
      // warning per text is enough, hence the break.
      if (lines[i].size() > kWindowColumns && lines[i].size() <= kMaxLineLength) {
        findings_.Warning(place.Line(i), std::string(what) + ", line " + std::to_string(i + 1) +
                                             ": longer than the 77 characters its window shows");
        break;
      }
    }
  }

  void OptionAndSection(TestOption bit, bool present) {
    const std::string option(kOptionNames[static_cast<std::size_t>(bit)]);
    // The optional is dereferenced without a test, so `bit` must be an option for which
    // OptionSection has a section. The enum value also serves as the index into the option names
    // and the option positions.
    const std::string section(*OptionSection(bit));
    const SourcePosition at = map_.options[static_cast<std::size_t>(bit)];
    // Nothing is reported when option and section agree, whether both are there or both are
    // missing. The two mismatches are warnings because the test can still be stored.
    if (image_.HasOption(bit) && !present) {
      findings_.Warning(at, "option " + option + " is on but the test has no " + section);
    } else if (!image_.HasOption(bit) && present) {
      findings_.Warning(at, "the test has " + section + " but option " + option +
                                " is off, so the player ignores it");
    }
  }

  // What the player does with a command line: only "#Z", "#U", "#P" and "#D" do anything.
  void Command(std::string_view line, std::string_view what, SourcePosition at) {
    // The size test must come first, as line[1] does not exist in a shorter line. The match is by
    // exact case, so "#z" is warned about. The first character is not looked at here;
    // StartCommands and NoteText test for "#" before they call.
    if (line.size() < 2 || std::string_view("ZUPD").find(line[1]) == std::string_view::npos) {
      findings_.Warning(at, std::string(what) + " '" + Cp437ToShownText(line) +
                                "' is no command: the second character must be Z, U, P or D");
    }
  }

  void InfoText() {
    Block(image_.infoText, "info_text", map_.infoText);
    OptionAndSection(TestOption::ShowTestInfo, !image_.infoText.empty());
    // Each line is shown after one blank, so a line of 79 characters already fills the row.
    std::size_t rows = 0;
    for (const std::string& line : image_.infoText) {
      // The added 1 is the leading blank. A line of 78 characters gives 79 / 80 + 1 = 1 row, one
      // of 79 gives 80 / 80 + 1 = 2, and an empty line still takes 1.
      rows += (line.size() + 1) / kScreenColumns + 1;
    }
    if (rows > kQuestionRows) {
      findings_.Warning(map_.infoText.at,
                        "info_text takes " + std::to_string(rows) +
                            " rows of the screen; from row 22 the button bar covers it (20 fit)");
    }
  }

  void StartCommands() {
    Block(image_.startCommands, "start_commands", map_.startCommands);
    OptionAndSection(TestOption::StartCommands, !image_.startCommands.empty());
    for (std::size_t i = 0; i < image_.startCommands.size(); ++i) {
      const std::string& line = image_.startCommands[i];
      // The empty test guards line[0], and it means that a blank line is reported as skipped too.
      // A lone "#" goes on to Command, which warns that it has no second character.
      if (line.empty() || line[0] != '#') {
        findings_.Warning(map_.startCommands.Line(i),
                          "start command '" + Cp437ToShownText(line) +
                              "' does not begin with '#'; the player skips it");
      } else {
        Command(line, "start command", map_.startCommands.Line(i));
      }
    }
  }

  void DetailLabels() {
    Block(image_.detailLabels, "detail_labels", map_.detailLabels);
    OptionAndSection(TestOption::CustomDetails, !image_.detailLabels.empty());
    if (image_.detailLabels.size() > kMaxDetails) {
      // Index kMaxDetails is the sixth label, the first one that is not asked. The loop below
      // still measures the labels after it.
      findings_.Error(map_.detailLabels.Line(kMaxDetails),
                      "detail_labels has " + std::to_string(image_.detailLabels.size()) +
                          " labels; the player asks at most 5 details");
    }
    for (std::size_t i = 0; i < image_.detailLabels.size(); ++i) {
      Length(image_.detailLabels[i], kMaxDetailLabel, "detail label " + std::to_string(i + 1),
             map_.detailLabels.Line(i));
    }
  }

  void Utilities() {
    const BlockLines& lines = image_.utilitiesMenu;
    Block(lines, "utilities", map_.utilitiesMenu);
    const std::size_t n = lines.size() / 2;
    OptionAndSection(TestOption::UtilitiesMenu, !lines.empty());
    if (lines.size() % 2 != 0) {
      // A lone line makes no pair of title and command line: the button then only beeps.
      if (lines.size() == 1 && image_.HasOption(TestOption::UtilitiesMenu))
        findings_.Warning(map_.utilitiesMenu.Line(0),
                          "the utilities block has 1 line, and a utility takes a title line and a "
                          "command line: the Utilities button has nothing to list and only beeps");
      findings_.Warning(map_.utilitiesMenu.Line(lines.size() - 1),
                        "the utilities block has an odd number of lines; the last is not used");
    }
    for (std::size_t i = 0; i < n && i + n < lines.size(); ++i) {
      Length(lines[i], kMaxUtilityTitle, "utility " + std::to_string(i + 1) + " title",
             map_.utilitiesMenu.Line(i));
      Command(lines[n + i], "utility " + std::to_string(i + 1) + " command",
              map_.utilitiesMenu.Line(n + i));
    }
  }

  void CustomTexts() {
    Block(image_.customTexts, "custom_texts", map_.customTexts);
    OptionAndSection(TestOption::CustomTexts, !image_.customTexts.empty());
    for (std::size_t i = 0; i < image_.customTexts.size(); ++i) {
      const std::string& line = image_.customTexts[i];
      const SourcePosition at = map_.customTexts.Line(i);
      // The first two columns hold the number. A line starting "2 " gives 2, whose name is at
      // index 1 of kScreenTextNames, txtQuit.
      const auto number = NumberField(line, 2);
      if (!number) {
        findings_.Warning(at, "custom text line " + std::to_string(i + 1) +
                                  " has no number; the player skips it");
      } else if (!ScreenTexts::IsEntry(*number)) {
        findings_.Error(at, "custom text line " + std::to_string(i + 1) + " names screen text " +
                                std::to_string(*number) + "; they are numbered 1 to 46");
      } else {
        Length(SectionText(line), ScreenTextWidth(*number),
               kScreenTextNames[static_cast<std::size_t>(*number - 1)], at);
      }
    }
  }

  void Thresholds() {
    // The thresholds have a presence flag of their own in the image instead of an option bit, so
    // there is no OptionAndSection call. A block that is present but empty passes without a
    // finding.
    if (!image_.hasThresholds) {
      return;
    }
    const BlockLines& lines = image_.thresholds;
    Block(lines, "thresholds", map_.thresholds);
    if (lines.size() > kMaxThresholds) {
      findings_.Error(
          map_.thresholds.Line(kMaxThresholds),
          "there are " + std::to_string(lines.size()) + " thresholds; a test has at most 10");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Three columns can hold numbers from -99 to 999, so the range still has to be tested: "256"
      // is an error, while "25x" is no number and gets the warning.
      const auto value = NumberField(lines[i], 3);
      if (value && (*value < 0 || *value > kMaxThreshold)) {
        findings_.Error(map_.thresholds.Line(i), "threshold " + std::to_string(i + 1) + " is " +
                                                     std::to_string(*value) +
                                                     "; it must be 0 to 255");
      } else if (!value) {
        findings_.Warning(map_.thresholds.Line(i), "threshold " + std::to_string(i + 1) +
                                                       " is not a number; it counts as 0");
      }
    }
  }

  void BandCommands() {
    if (!image_.hasBandCommands) {
      return;
    }
    const BlockLines& lines = image_.bandCommands;
    Block(lines, "band_commands", map_.bandCommands);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const SourcePosition at = map_.bandCommands.Line(i);
      // Two columns are enough for the highest band, 10, but they also admit values such as -1 or
      // 11, which the range test below turns into errors.
      const auto band = NumberField(lines[i], 2);
      if (!band) {
        findings_.Warning(at, "band command line " + std::to_string(i + 1) +
                                  " has no band number; the player skips it");
      } else if (*band < 0 || *band > kMaxBand) {
        findings_.Error(at, "band command line " + std::to_string(i + 1) + " is for band " +
                                std::to_string(*band) + "; the bands are 0 to 10");
      } else {
        // Length and Command get the text without the number field, so neither the 60 characters
        // nor the position of the command letter counts the band number.
        const std::string what = "the command of band " + std::to_string(*band);
        Length(SectionText(lines[i]), kMaxBandCommand, what, at);
        Command(SectionText(lines[i]), what, at);
      }
    }
  }

  void HelpTopics() {
    const auto& topics = image_.helpTopics;
    OptionAndSection(TestOption::HelpTopics, !topics.empty());
    if (topics.size() > kHelpTopics) {
      findings_.Error(
          PlaceAt(map_.helpTopics, kHelpTopics).at,
          "there are " + std::to_string(topics.size()) + " help topics; a test has at most 30");
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
      // Topics past the limit are still checked one by one, so `i` can go beyond kHelpTopics.
      const HelpTopicPlace& place = PlaceAt(map_.helpTopics, i);
      const std::string what = "help topic " + std::to_string(i + 1);
      Length(topics[i].title, kTopicTitleLength, what + " title", place.title);
      Block(topics[i].text, what, place.text);
      // Help topics are always shown, never run, so they go straight to WindowText without the
      // test for command lines that NoteText makes.
      WindowText(topics[i].text, what, place.text);
    }
  }

  // A "more" text or explanation with a line that begins with "#" is run, not shown.
  void NoteText(const BlockLines& lines, const std::string& what, const BlockPlace& place) {
    Block(lines, what, place);
    const auto isCommand = [](const std::string& line) { return !line.empty() && line[0] == '#'; };
    const auto commands =
        static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), isCommand));
    // A text without command lines is shown in the window, so the window's limits apply. Once one
    // line begins with "#" the window no longer matters and the lines are judged as commands.
    if (commands == 0) {
      WindowText(lines, what, place);
      return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (isCommand(lines[i])) {
        Command(lines[i], what + " command", place.Line(i));
      } else if (!lines[i].empty()) {
        findings_.Warning(
            place.Line(i),
            what + " holds command lines, so it is run and its other lines are not shown");
        break;
      }
    }
  }

  void Questions() {
    const auto& questions = image_.questions;
    if (questions.empty()) {
      // An empty position is passed because there is no question in the source to point at.
      findings_.Warning({}, "the test has no questions");
    }
    if (questions.size() > kQuestions) {
      findings_.Error(
          PlaceAt(map_.questions, kQuestions).at,
          "there are " + std::to_string(questions.size()) + " questions; a test has at most 250");
    }
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const QuestionImage& q = questions[i];
      const QuestionPlace& place = PlaceAt(map_.questions, i);
      const std::string what = "question " + std::to_string(i + 1);
      Block(q.text, what, place.text);
      std::size_t rows = 0;
      for (const std::string& line : q.text) {
        // Unlike info_text, question lines are counted without a leading blank: 79 characters take
        // 1 row and 80 take 2.
        rows += line.size() / kScreenColumns + 1;
      }
      // A text with too many lines already has an error from Block. More than 20 rows means at
      // least one line, so size() - 1 cannot wrap. 23 short lines are reported at index 20, but 15
      // lines of 80 characters make 30 rows and are reported at the last line, index 14.
      if (rows > kQuestionRows && q.text.size() <= kLines) {
        findings_.Warning(
            place.text.Line(std::min(kQuestionRows, q.text.size() - 1)),
            what + " takes " + std::to_string(rows) +
                " rows of the screen; from row 22 the answer area covers it (20 fit)");
      }
      // The answer and the written labels are compared with the choice count, so they are checked
      // only when that count is itself valid.
      if (q.choiceCount < 1 || q.choiceCount > kMaxChoices) {
        findings_.Error(place.choices, what + " has " + std::to_string(q.choiceCount) +
                                           " choices; a question has 1 to 6");
      } else {
        // Answers count from 1, so 0 is out of range as well. With four choices the message offers
        // "A to D" ('A' + 4 - 1) or "1 to 4".
        if (q.correctAnswer < 1 || q.correctAnswer > q.choiceCount) {
          // In the author's own terms: the letters when the source wrote one.
          const std::string first = place.answerIsLetter ? "A" : "1";
          const std::string last = place.answerIsLetter
                                       ? std::string(1, static_cast<char>('A' + q.choiceCount - 1))
                                       : std::to_string(q.choiceCount);
          findings_.Error(
              place.answer,
              what + (q.choiceCount == 1
                          ? ": the answer must be " + first + ", its only choice"
                          : ": the answer must be one of its " + std::to_string(q.choiceCount) +
                                " choices (" + first + " to " + last + ")"));
        }
        WrittenChoicesMatch(q, what, place);
      }
      // A question without this text has nothing to check; the same goes for the explanation.
      if (q.more) {
        NoteText(*q.more, what + " more", place.more);
      }
      if (q.explanation) {
        NoteText(*q.explanation, what + " explanation", place.explanation);
      }
    }
  }

  // The taker can pick only the first `choices` labels, whatever the text shows.
  void WrittenChoicesMatch(const QuestionImage& q, const std::string& what,
                           const QuestionPlace& place) {
    const char first = image_.HasOption(TestOption::LetterLabels) ? 'A' : '1';
    const std::size_t written = WrittenChoices(q.text, first);
    // Zero means that the text writes no labels of the expected kind, which is allowed and leaves
    // nothing to compare.
    if (written == 0 || written == q.choiceCount) {
      return;
    }
    // Turns a count from 1 into its label, so 3 gives "C" or "3". One character is enough because
    // both counts are at most 6: WrittenChoices stops there and Questions has tested choiceCount.
    const auto label = [first](std::size_t n) {
      return std::string(1, static_cast<char>(first + static_cast<char>(n - 1)));
    };
    // With "A." to "C." in the text and a choice count of 4, the message says that 3 choices are
    // written (A to C) while labels A to D are offered.
    findings_.Warning(place.choices, what + " writes " + Count(written, "choice", "choices") +
                                         " (" + label(1) + " to " + label(written) +
                                         ") but has choices = " + std::to_string(q.choiceCount) +
                                         "; the answer labels " + label(1) + " to " +
                                         label(q.choiceCount) + " are offered");
  }

  const TestImage& image_;
  const SourceMap& map_;
  Diagnostics& findings_;
};

}  // namespace

// The temporary Checker lives until Run returns, so its references stay valid. The result is found
// in `findings` alone, which the caller must look at to learn whether there were errors.
void CheckTestImage(const TestImage& image, const SourceMap& map, Diagnostics& findings) {
  Checker(image, map, findings).Run();
}

}  // namespace ql
