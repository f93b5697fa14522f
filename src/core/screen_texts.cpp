/*
 * Supplies the fixed texts of a test run and builds the answer labels and button bar from them.
 * SetDefaultTexts fills every entry with a text and a width, and ApplyCustomTexts then overwrites
 * texts within those widths, so the defaults must come first. BuildAnswerLabels and BuildButtonBar
 * copy the strings they use, so they have to run after the replacements; a later change to an
 * entry does not reach labels or captions already built.
 */
#include "core/screen_texts.hpp"

#include <stdexcept>

#include "platform/strings.hpp"

namespace ql {
namespace {

struct DefaultText {
  std::string_view text;
  std::uint8_t width;
};

// Entries 1 to 46 in order.
constexpr std::array<DefaultText, kScreenTextCount> kDefaults{{
    {"Help", 12},
    {"Quit", 12},
    {"Utilities", 12},
    {"Explanation", 12},
    {"Continue", 12},
    {"Answer", 8},
    {"Choose", 6},
    {"Score:", 6},
    {"Attempted:", 12},
    {"Correct:", 12},
    {"More", 20},
    {"The correct answer is", 30},
    {"Arrow Key, Space or Mouse to move.  Enter, Letter or Mouse Button to select", 78},
    {"Total Questions =", 40},
    {"Please enter your full name", 60},
    {"Enter number of questions to take :", 60},
    {"Start at which question number :", 60},
    {"* * *  TEST RESULTS * * *", 40},
    {"Enter Question Number to view :", 40},
    {"Number of incorrect answers =", 36},
    {"Enter 1 to retake them or 0 to finish :", 36},
    {"Test Title :", 40},
    {"Maximum Questions =", 40},
    {"Filename =", 40},
    {"Created", 40},
    {"Sequential presentation", 40},
    {"Random presentation", 40},
    {"Correct answer displayed", 40},
    {"Correct answer not displayed", 40},
    {"Retake allowed", 40},
    {"Retake not allowed", 40},
    {"Questions attempted :", 40},
    {"Incorrect =", 40},
    {"Percentage correct =", 40},
    {"Questions answered incorrectly :", 40},
    {"Questions answered correctly :", 40},
    {"Press any key to continue", 40},
    {"No usable filename so results saved to \"TESTDAT.QLD\"", 76},
    {"Too many test results files on disk. Results saved to \"TESTDAT.QLD\"", 76},
    {"Printer not ready.", 40},
    {"Enter 1 to retry or 0 to quit.", 40},
    {"Results saved to filename", 60},
    {"If you quit, unanswered questions will score as wrong.", 60},
    {"Enter 1 to continue Test or 0 to quit.", 60},
    {"Arrow Key, Space or Mouse to move.  Enter, Letter or Mouse Button to select", 78},
    {"Right!", 10},
}};

constexpr int kLabelRow = 22;
constexpr int kFirstLabelColumn = 8;
constexpr int kLabelSpacing = 12;

struct ButtonPlace {
  int textId;
  int column;
};
// Entry i is button i + 1, so the order has to match kHelpButton to kContinueButton, by which
// BuildButtonBar sets visibility. Columns lie 15 apart, which leaves 3 free between captions of
// the default width 12.
constexpr std::array<ButtonPlace, 5> kButtonPlaces{{
    {txtHelp, 5},
    {txtQuit, 20},
    {txtUtilities, 35},
    {txtExplanation, 50},
    {txtContinue, 65},
}};

}  // namespace

ScreenText& ScreenTexts::Entry(int id) {
  if (!IsEntry(id))
    throw std::out_of_range("screen text number out of range");
  // Entry 1 sits at index 0. The check above comes first because number 0 would otherwise turn
  // into a huge index.
  return entries_[static_cast<std::size_t>(id - 1)];
}

const ScreenText& ScreenTexts::Entry(int id) const {
  // Shares the range check with the other overload, which only hands out a reference and changes
  // nothing itself.
  return const_cast<ScreenTexts*>(this)->Entry(id);
}

void SetDefaultTexts(ScreenTexts& texts) {
  for (int id = 1; id <= kScreenTextCount; ++id) {
    const DefaultText& d = kDefaults[static_cast<std::size_t>(id - 1)];
    texts.Entry(id) = {std::string(d.text), d.width};
  }
}

const ScreenTexts& DefaultScreenTexts() {
  // Built on the first call; the language runs the initialiser of a local static once, even when
  // threads arrive together.
  static const ScreenTexts defaults = [] {
    ScreenTexts texts;
    SetDefaultTexts(texts);
    return texts;
  }();
  return defaults;
}

void ApplyCustomTexts(ScreenTexts& texts, const TextLinesBuffer& lines, int lineCount) {
  for (int k = 1; k <= lineCount && k <= kMaxLines; ++k) {
    const std::string_view line = TextLine(lines, k);
    const auto number = ParseInteger(StripTrailing(line.substr(0, 2)));
    if (!number || !ScreenTexts::IsEntry(static_cast<int>(*number)))
      continue;
    ScreenText& entry = texts.Entry(static_cast<int>(*number));
    const std::string_view text = SectionText(line);
    // Only the text changes. The width stays, so a second line for the entry meets the same bound:
    // entry 7 has width 6, and "Select one" becomes "Select".
    entry.text = std::string(text.substr(0, std::min<std::size_t>(entry.width, kScreenTextLength)));
  }
}

std::string CentreText(std::string_view text, std::size_t width) {
  // Eight characters in width 5 lose one at the front, (8 - 5) / 2, and two at the end.
  if (text.size() >= width)
    return std::string(text.substr((text.size() - width) / 2, width));
  // An odd blank goes to the right: "Utilities" in width 12 gets (12 - 9) / 2 = 1 blank before it
  // and 2 after, added by the resize.
  std::string centred((width - text.size()) / 2, ' ');
  centred += text;
  centred.resize(width, ' ');
  return centred;
}

AnswerLabels BuildAnswerLabels(const ScreenTexts& texts, char labelBase) {
  AnswerLabels labels;
  const std::string word = CentreText(texts[txtAnswer], texts.Width(txtAnswer));
  for (int n = 1; n <= static_cast<int>(labels.size()); ++n) {
    AnswerLabel& label = labels[static_cast<std::size_t>(n - 1)];
    label.column = kFirstLabelColumn + kLabelSpacing * (n - 1);
    label.row = kLabelRow;
    // With '@' as base, n = 1 gives 'A'. The default word takes 8 characters, so the label is 10
    // long and fits the spacing of 12.
    label.label = word + static_cast<char>(labelBase + n) + ' ';
  }
  return labels;
}

ButtonBar BuildButtonBar(const ScreenTexts& texts, std::uint16_t options) {
  ButtonBar bar;
  for (std::size_t i = 0; i < bar.size(); ++i) {
    ButtonRecord& button = bar[i];
    button.column = kButtonPlaces[i].column;
    button.row = kLabelRow;
    const int id = kButtonPlaces[i].textId;
    button.caption = CentreText(texts[id], texts.Width(id));
    // Searched in the centred caption, so the position counts the leading blanks: "Help" in width
    // 12 has its H at position 5. A replacement text can therefore move or remove the hotkey.
    button.hotkeyPosition = static_cast<int>(FirstCapital(button.caption));
    button.hotkey = button.hotkeyPosition > 0
                        ? button.caption[static_cast<std::size_t>(button.hotkeyPosition - 1)]
                        : ' ';
  }
  bar[kHelpButton - 1].visible = IsBitSet(options, TestOption::HelpTopics);
  bar[kQuitButton - 1].visible = true;
  bar[kUtilitiesButton - 1].visible = IsBitSet(options, TestOption::UtilitiesMenu);
  bar[kExplanationButton - 1].visible = false;
  bar[kContinueButton - 1].visible = true;
  return bar;
}

}  // namespace ql
