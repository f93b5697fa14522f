#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/screen_texts.hpp"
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

// The screen texts that a source may replace, by number from 1: their names in the source.
inline constexpr std::array<std::string_view, kScreenTextCount> kScreenTextNames = {
    "txtHelp",
    "txtQuit",
    "txtUtilities",
    "txtExplanation",
    "txtContinue",
    "txtAnswer",
    "txtChoose",
    "txtScore",
    "txtAttempted",
    "txtCorrect",
    "txtMore",
    "txtCorrectAnswerIs",
    "txtChoiceKeys",
    "txtTotalQuestions",
    "txtEnterName",
    "txtNumberToTake",
    "txtStartAt",
    "txtResultsTitle",
    "txtViewQuestion",
    "txtIncorrectCount",
    "txtRetakePrompt",
    "txtTestTitle",
    "txtMaxQuestions",
    "txtFilename",
    "txtCreated",
    "txtSequential",
    "txtRandom",
    "txtAnswerShown",
    "txtAnswerNotShown",
    "txtRetakeAllowed",
    "txtRetakeNotAllowed",
    "txtQuestionsAttempted",
    "txtIncorrect",
    "txtPercentage",
    "txtIncorrectList",
    "txtCorrectList",
    "txtPressAnyKey",
    "txtNoUsableName",
    "txtTooManyFiles",
    "txtPrinterNotReady",
    "txtPrinterRetry",
    "txtResultsSaved",
    "txtQuitWarning",
    "txtQuitPrompt",
    "txtButtonKeys",
    "txtRight"};
static_assert(kScreenTextNames[txtQuit - 1] == "txtQuit" &&
              kScreenTextNames[txtRight - 1] == "txtRight");

// The number of a screen text's name (txtQuit is 2), or nothing.
std::optional<int> ScreenTextNumber(std::string_view name);

// How long a replacement of screen text `id` (1 to 46) may be.
std::size_t ScreenTextWidth(int id);

}  // namespace ql
