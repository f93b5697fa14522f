#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/test_format.hpp"

namespace ql {

// The names a test source uses for what the test file stores as numbers.

// The sixteen options, by bit number: the snake_case of their names.
inline constexpr std::array<std::string_view, kOptionCount> kOptionNames = {
    "all_questions",       "sequential_order", "letter_labels", "save_results",
    "show_correct_answer", "retake_allowed",   "sound_effects", "show_results",
    "print_results",       "show_test_info",   "help_topics",   "start_commands",
    "utilities_menu",      "custom_details",   "custom_texts",  "results_trailer"};

// The source key of the section that an option switches on, for the options that have one:
// the option is implied by its section's presence unless the source sets it.
std::optional<std::string_view> OptionSection(TestOption option);

// The options that a source need not name: answers labelled A to F, results shown.
inline constexpr std::uint16_t kDefaultOptions =
    OptionMask(TestOption::LetterLabels) | OptionMask(TestOption::ShowResults);

// The sixteen colours of the text screen, by number.
inline constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// The number of a colour name; case, blanks, "_" and "-" do not matter, and "gray" is "grey".
std::optional<std::uint8_t> ColourNumber(std::string_view name);

}  // namespace ql

namespace ql {

// The screen texts that a source may replace, by number from 1: their names and widths.
struct ScreenTextEntry {
  std::string_view name;
  std::uint8_t width;
};
inline constexpr std::array<ScreenTextEntry, 46> kScreenTextEntries = {
    {{"txtHelp", 12},
     {"txtQuit", 12},
     {"txtUtilities", 12},
     {"txtExplanation", 12},
     {"txtContinue", 12},
     {"txtAnswer", 8},
     {"txtChoose", 6},
     {"txtScore", 6},
     {"txtAttempted", 12},
     {"txtCorrect", 12},
     {"txtMore", 20},
     {"txtCorrectAnswerIs", 30},
     {"txtChoiceKeys", 78},
     {"txtTotalQuestions", 40},
     {"txtEnterName", 60},
     {"txtNumberToTake", 60},
     {"txtStartAt", 60},
     {"txtResultsTitle", 40},
     {"txtViewQuestion", 40},
     {"txtIncorrectCount", 36},
     {"txtRetakePrompt", 36},
     {"txtTestTitle", 40},
     {"txtMaxQuestions", 40},
     {"txtFilename", 40},
     {"txtCreated", 40},
     {"txtSequential", 40},
     {"txtRandom", 40},
     {"txtAnswerShown", 40},
     {"txtAnswerNotShown", 40},
     {"txtRetakeAllowed", 40},
     {"txtRetakeNotAllowed", 40},
     {"txtQuestionsAttempted", 40},
     {"txtIncorrect", 40},
     {"txtPercentage", 40},
     {"txtIncorrectList", 40},
     {"txtCorrectList", 40},
     {"txtPressAnyKey", 40},
     {"txtNoUsableName", 76},
     {"txtTooManyFiles", 76},
     {"txtPrinterNotReady", 40},
     {"txtPrinterRetry", 40},
     {"txtResultsSaved", 60},
     {"txtQuitWarning", 60},
     {"txtQuitPrompt", 60},
     {"txtButtonKeys", 78},
     {"txtRight", 10}}};

}  // namespace ql
