/*
 * Checks the table of screen texts and what is built from it: centred captions, answer labels and
 * the button bar. A table starts from the defaults, and custom lines then replace single entries
 * by number. BuildAnswerLabels and BuildButtonBar read the finished table, so replacements must be
 * applied before either is called. Places and hotkeys are compared as exact columns and
 * characters.
 */
#include "core/screen_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_lines_fixture.hpp"

namespace ql {
namespace {

using testing_support::BufferOf;

ScreenTexts Defaults() {
  ScreenTexts texts;
  SetDefaultTexts(texts);
  return texts;
}

// Goes the way a loaded test does: defaults first, then the replacements, so an entry that no line
// names keeps its default.
ScreenTexts WithCustomTexts(const std::vector<std::string>& lines) {
  ScreenTexts texts = Defaults();
  ApplyCustomTexts(texts, BufferOf(lines), static_cast<int>(lines.size()));
  return texts;
}

TEST(ScreenTexts, DefaultsAndWidthsByName) {
  const ScreenTexts texts = Defaults();
  EXPECT_EQ(texts[txtHelp], "Help");
  EXPECT_EQ(texts.Width(txtHelp), 12);
  EXPECT_EQ(texts[txtAnswer], "Answer");
  EXPECT_EQ(texts.Width(txtAnswer), 8);
  EXPECT_EQ(texts[txtChoiceKeys], texts[txtButtonKeys]);
  EXPECT_EQ(texts.Width(txtChoiceKeys), 78);
  EXPECT_EQ(texts[txtNoUsableName], "No usable filename so results saved to \"TESTDAT.QLD\"");
  EXPECT_EQ(texts[txtRight], "Right!");
  EXPECT_EQ(texts.Width(txtRight), 10);
  // Custom lines name entries by number, as 46 does for txtRight, so a shifted number would send a
  // replacement to the wrong text.
  EXPECT_EQ(txtRight, 46);
  EXPECT_EQ(txtViewQuestion, 19);
  EXPECT_EQ(txtResultsSaved, 42);
  // The width bounds replacements only: the retake prompt's default is longer than its 36.
  EXPECT_EQ(texts[txtRetakePrompt], "Enter 1 to retake them or 0 to finish :");
  for (int id = 1; id <= kScreenTextCount; ++id) {
    if (id != txtRetakePrompt) {
      EXPECT_LE(texts[id].size(), texts.Width(id)) << id;
    }
  }
}

// One set of custom lines and the text that a single entry must hold afterwards.
struct CustomCase {
  const char* name;
  std::vector<std::string> lines;
  int entry;
  std::string expected;
};

class CustomTexts : public ::testing::TestWithParam<CustomCase> {};

TEST_P(CustomTexts, ReplaceTheNamedEntry) {
  const CustomCase& c = GetParam();
  EXPECT_EQ(WithCustomTexts(c.lines)[c.entry], c.expected);
}

// A line starts with an entry number of one or two digits; blanks after it are dropped and the
// rest is the text. Numbers from 1 to 46 are taken, and 0, 47 and -1 are skipped. A number with
// nothing after it does replace the entry, with an empty text. In the cut case twenty letters are
// shortened to the 12 columns of txtQuit.
INSTANTIATE_TEST_SUITE_P(
    Lines, CustomTexts,
    ::testing::Values(
        CustomCase{"LeadingZeroAndBlanks", {"02   Stop"}, txtQuit, "Stop"},
        CustomCase{"OneDigitWithTrailingBlank", {"6 Antwort"}, txtAnswer, "Antwort"},
        CustomCase{"NoBlankBeforeTheText", {"46Bravo!"}, txtRight, "Bravo!"},
        CustomCase{"CutToTheWidth", {"02ABCDEFGHIJKLMNOPQRST"}, txtQuit, "ABCDEFGHIJKL"},
        CustomCase{"LaterLineWins", {"02 First", "02 Second"}, txtQuit, "Second"},
        CustomCase{"NumberOnlyGivesAnEmptyText", {"01"}, txtHelp, ""},
        CustomCase{"NotANumberIsSkipped", {"x2 Stop"}, txtQuit, "Quit"},
        CustomCase{"ZeroIsSkipped", {"00 Stop", "0 Stop"}, txtHelp, "Help"},
        CustomCase{"AboveTheTableIsSkipped", {"47 Stop", "99 Stop"}, txtRight, "Right!"},
        CustomCase{"NegativeIsSkipped", {"-1 Stop"}, txtHelp, "Help"},
        CustomCase{"EmptyLineIsSkipped", {"", "05 Weiter"}, txtContinue, "Weiter"}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the whole table, since a line that is skipped for one entry could still have landed in
// another.
TEST(ScreenTexts, SkippedLinesLeaveEveryOtherEntryAlone) {
  const ScreenTexts texts = WithCustomTexts({"47 x", "00 y", "ab z"});
  const ScreenTexts defaults = Defaults();
  for (int id = 1; id <= kScreenTextCount; ++id)
    EXPECT_EQ(texts[id], defaults[id]) << id;
}

// An odd blank goes to the right: Help in 9 columns has 5 to spare, 2 before and 3 after. A text
// that is too long loses characters at both ends, so 14 letters in 12 columns lose the first and
// the last.
TEST(CentreText, ShorterPaddedLongerTakesTheMiddle) {
  EXPECT_EQ(CentreText("Quit", 12), "    Quit    ");
  EXPECT_EQ(CentreText("Help", 9), "  Help   ");
  EXPECT_EQ(CentreText("ABCDEFGHIJKL", 12), "ABCDEFGHIJKL");
  EXPECT_EQ(CentreText("ABCDEFGHIJKLMN", 12), "BCDEFGHIJKLM");
  EXPECT_EQ(CentreText("", 3), "   ");
}

// A label is the word centred in 8 columns, then the letter and a blank, 10 columns together.
// Labels start 12 columns apart, at 8, 20 and so on to 68, so the sixth ends in column 77.
TEST(AnswerLabels, LettersWithLetterLabels) {
  const AnswerLabels labels = BuildAnswerLabels(Defaults(), kLetterLabelBase);
  EXPECT_EQ(labels[0].label, " Answer A ");
  EXPECT_EQ(labels[5].label, " Answer F ");
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(labels[static_cast<std::size_t>(n - 1)].column, 8 + 12 * (n - 1));
    EXPECT_EQ(labels[static_cast<std::size_t>(n - 1)].row, 22);
  }
}

TEST(AnswerLabels, DigitsWithoutLetterLabels) {
  const AnswerLabels labels = BuildAnswerLabels(Defaults(), kDigitLabelBase);
  EXPECT_EQ(labels[0].label, " Answer 1 ");
  EXPECT_EQ(labels[5].label, " Answer 6 ");
}

// Reponse has 7 letters, and its one spare column falls on the right as the blank before B. No has
// 2 letters and gets 3 blanks on either side.
TEST(AnswerLabels, UseTheReplacedWordCentredInItsWidth) {
  EXPECT_EQ(BuildAnswerLabels(WithCustomTexts({"06 Reponse"}), kLetterLabelBase)[1].label,
            "Reponse B ");
  EXPECT_EQ(BuildAnswerLabels(WithCustomTexts({"06 No"}), kDigitLabelBase)[2].label, "   No   3 ");
}

// Captions are 12 columns wide and start 15 apart, from column 5 to column 65. The hotkey position
// counts from 1 within the padded caption, so the index into the string is one less.
TEST(ButtonBar, DefaultCaptionsPlacesAndHotkeys) {
  const ButtonBar bar = BuildButtonBar(Defaults(), 0);
  const std::vector<std::string> captions{"    Help    ", "    Quit    ", " Utilities  ",
                                          "Explanation ", "  Continue  "};
  const std::string hotkeys = "HQUEC";
  for (std::size_t i = 0; i < bar.size(); ++i) {
    EXPECT_EQ(bar[i].caption, captions[i]);
    EXPECT_EQ(bar[i].column, 5 + 15 * static_cast<int>(i));
    EXPECT_EQ(bar[i].row, 22);
    EXPECT_EQ(bar[i].hotkey, hotkeys[i]);
    EXPECT_EQ(bar[i].caption[static_cast<std::size_t>(bar[i].hotkeyPosition - 1)], hotkeys[i]);
  }
}

// Button numbers count from 1 and the bar from 0, hence the - 1. Quit and Continue show without
// any option, while the explanation button stays hidden even with both options set.
TEST(ButtonBar, VisibilityFollowsTheOptions) {
  const ButtonBar plain = BuildButtonBar(Defaults(), 0);
  EXPECT_FALSE(plain[kHelpButton - 1].visible);
  EXPECT_TRUE(plain[kQuitButton - 1].visible);
  EXPECT_FALSE(plain[kUtilitiesButton - 1].visible);
  EXPECT_FALSE(plain[kExplanationButton - 1].visible);
  EXPECT_TRUE(plain[kContinueButton - 1].visible);

  const ButtonBar both = BuildButtonBar(
      Defaults(), OptionMask(TestOption::HelpTopics) | OptionMask(TestOption::UtilitiesMenu));
  EXPECT_TRUE(both[kHelpButton - 1].visible);
  EXPECT_TRUE(both[kUtilitiesButton - 1].visible);
  EXPECT_FALSE(both[kExplanationButton - 1].visible);
}

TEST(ButtonBar, HotkeysOfReplacedCaptions) {
  const ButtonBar bar = BuildButtonBar(
      WithCustomTexts({"01 aide", "02 Beenden und nach Hause gehen", "03 mes Outils", "05 go On"}),
      0);
  // Small letters only: no hotkey.
  EXPECT_EQ(bar[kHelpButton - 1].hotkey, ' ');
  // Position 0 means there is no hotkey, so code must test for it before using the position less
  // one as an index.
  EXPECT_EQ(bar[kHelpButton - 1].hotkeyPosition, 0);
  // A long replacement is cut to 12 and fills the caption with no blanks around it.
  EXPECT_EQ(bar[kQuitButton - 1].caption, "Beenden und ");
  EXPECT_EQ(bar[kQuitButton - 1].hotkey, 'B');
  EXPECT_EQ(bar[kQuitButton - 1].hotkeyPosition, 1);
  // The first capital, wherever it stands in the centred caption.
  EXPECT_EQ(bar[kUtilitiesButton - 1].caption, " mes Outils ");
  EXPECT_EQ(bar[kUtilitiesButton - 1].hotkey, 'O');
  EXPECT_EQ(bar[kUtilitiesButton - 1].hotkeyPosition, 6);
  EXPECT_EQ(bar[kContinueButton - 1].hotkey, 'O');
  // The text go On has 5 characters in 12 columns, so 3 blanks stand before it and its capital is
  // the seventh character.
  EXPECT_EQ(bar[kContinueButton - 1].hotkeyPosition, 7);
}

}  // namespace
}  // namespace ql
