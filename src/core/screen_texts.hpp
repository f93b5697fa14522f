#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decompress.hpp"

namespace ql {

// The replaceable texts of a test run: every fixed text the taker sees, or that is saved or
// printed, during a test. Entries are numbered 1 to 46; the number is the key of the test
// file's customTexts section. Readers address them by name: texts[txtQuit].
enum ScreenTextId : int {
  txtHelp = 1,
  txtQuit,
  txtUtilities,
  txtExplanation,
  txtContinue,
  txtAnswer,
  txtChoose,
  txtScore,
  txtAttempted,
  txtCorrect,
  txtMore,
  txtCorrectAnswerIs,
  txtChoiceKeys,
  txtTotalQuestions,
  txtEnterName,
  txtNumberToTake,
  txtStartAt,
  txtResultsTitle,
  txtViewQuestion,
  txtIncorrectCount,
  txtRetakePrompt,
  txtTestTitle,
  txtMaxQuestions,
  txtFilename,
  txtCreated,
  txtSequential,
  txtRandom,
  txtAnswerShown,
  txtAnswerNotShown,
  txtRetakeAllowed,
  txtRetakeNotAllowed,
  txtQuestionsAttempted,
  txtIncorrect,
  txtPercentage,
  txtIncorrectList,
  txtCorrectList,
  txtPressAnyKey,
  txtNoUsableName,
  txtTooManyFiles,
  txtPrinterNotReady,
  txtPrinterRetry,
  txtResultsSaved,
  txtQuitWarning,
  txtQuitPrompt,
  txtButtonKeys,
  txtRight,
};
inline constexpr int kScreenTextCount = 46;
inline constexpr std::size_t kScreenTextLength = 78;

struct ScreenText {
  std::string text;        // up to 78 characters
  std::uint8_t width = 0;  // bound of a replacement; field width of some entries
};

class ScreenTexts {
 public:
  // Entry by name or number; a number outside 1 to 46 throws std::out_of_range.
  std::string& operator[](int id) { return Entry(id).text; }
  const std::string& operator[](int id) const { return Entry(id).text; }
  std::uint8_t Width(int id) const { return Entry(id).width; }

  ScreenText& Entry(int id);
  const ScreenText& Entry(int id) const;

  static constexpr bool IsEntry(int id) { return id >= 1 && id <= kScreenTextCount; }

 private:
  std::array<ScreenText, kScreenTextCount> entries_{};
};

// The default text and width of every entry.
void SetDefaultTexts(ScreenTexts& texts);
// The same defaults, built once and never changed: what a test without replacements shows.
const ScreenTexts& DefaultScreenTexts();

// Replaces entries from the lines of a customTexts block: columns 1-2 the entry number
// (trailing blanks dropped), from column 3 on the text (leading blanks dropped), cut to the
// entry's width. Lines without a number, and numbers outside 1 to 46, are skipped; a later
// line for an entry replaces an earlier one.
void ApplyCustomTexts(ScreenTexts& texts, const TextLinesBuffer& lines, int lineCount);

// Text centred in exactly width characters: blanks around a shorter text, the middle
// characters of a longer one.
std::string CentreText(std::string_view text, std::size_t width);

// Where answer label n (1 to 6) stands and what it says.
struct AnswerLabel {
  int column = 0;
  int row = 0;
  std::string label;  // up to 10 characters
  friend bool operator==(const AnswerLabel&, const AnswerLabel&) = default;
};
using AnswerLabels = std::array<AnswerLabel, 6>;

// The label base is the code just before the first label character: '@' for the letters A
// to F, '0' for the digits 1 to 6.
inline constexpr char kLetterLabelBase = 0x40;
inline constexpr char kDigitLabelBase = 0x30;

// "Answer" centred in its width, the label character, one blank; columns 8, 20, ... 68 of
// row 22.
AnswerLabels BuildAnswerLabels(const ScreenTexts& texts, char labelBase);

// The buttons 1 Help, 2 Quit, 3 Utilities, 4 Explanation, 5 Continue on row 22.
struct ButtonRecord {
  int column = 0;
  int row = 0;
  std::string caption;  // the entry's text centred in its width
  bool visible = false;
  char hotkey = ' ';       // the caption's first capital A-Z; blank: none
  int hotkeyPosition = 0;  // its column within the caption (1-based); 0: none
  friend bool operator==(const ButtonRecord&, const ButtonRecord&) = default;
};
inline constexpr int kHelpButton = 1;
inline constexpr int kQuitButton = 2;
inline constexpr int kUtilitiesButton = 3;
inline constexpr int kExplanationButton = 4;
inline constexpr int kContinueButton = 5;
using ButtonBar = std::array<ButtonRecord, 5>;  // button n at index n - 1

// Help is offered with HelpTopics, Utilities with UtilitiesMenu, Quit and Continue always;
// Explanation starts hidden (the question screen shows it for a question that has one).
ButtonBar BuildButtonBar(const ScreenTexts& texts, std::uint16_t options);

}  // namespace ql
