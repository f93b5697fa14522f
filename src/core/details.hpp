#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ql {

struct RunContext;
class Toolkit;

// What the taker typed before the test: the detail fields and their labels. Value 1 is the
// taker's name, from which the results file is named.
struct TakerDetails {
  static constexpr int kMaxFields = 5;
  static constexpr int kFieldLength = 60;

  int DetailCount = 0;  // 0 until details are asked
  std::array<std::string, kMaxFields> DetailLabels;
  std::array<std::string, kMaxFields> DetailValues;  // trailing blanks removed

  const std::string& TakerName() const { return DetailValues[0]; }
};

// --- The details stage.

// Asks one field per label (the first five) on a cleared screen: labels on rows 4, 7, 10, 13
// and 16 in the test text colours, fields on the row below each.
void AskDetailFields(Toolkit& tk, TakerDetails& details, std::span<const std::string> labels,
                     int textFore, int textBack);
// One 60-column grey field on row; value is what was typed without trailing blanks (empty
// after Esc).
void EditDetailField(Toolkit& tk, std::string& value, int row);
// The stage of the running test: the test's own labels, or the name field, or nothing when
// the results go to the test's fixed file.
void AskDetails(RunContext& ctx);

// --- The question-count stage.

struct QuestionCountLook {
  std::string_view totalQuestions;  // txtTotalQuestions
  std::string_view numberToTake;    // txtNumberToTake
  std::string_view startAt;         // txtStartAt
  int textFore = 7;                 // the test text colours, set again after each number
  int textBack = 0;
};
struct QuestionCountRules {
  int totalQuestions = 0;
  bool allQuestions = false;
  bool sequential = false;
};
struct QuestionCount {
  int questionsToTake = 0;
  int startQuestion = 0;
  bool quit = false;  // the taker declined: a count below 1 or a start past the last question
  friend bool operator==(const QuestionCount&, const QuestionCount&) = default;
};
// Asks how many questions to take and, in file order, from which one, on rows 22 to 25;
// corrects them to the test so the run never reaches past its last question.
QuestionCount AskQuestionCount(Toolkit& tk, const QuestionCountLook& look,
                               const QuestionCountRules& rules);
// The stage of the running test: sets QuestionsToTake, StartQuestion and QuitRequested.
void AskQuestionCount(RunContext& ctx);

// A whole number as the question-count stage takes it: optional leading blanks, an optional
// sign, digits and nothing after them, within 16 bits.
std::optional<int> ParseWholeNumber(std::string_view text);

// The standard line input at the cursor, in the current text colours: typed characters are
// echoed, Backspace removes the last one, Enter ends. At most maxLength characters.
std::string ReadEchoedLine(Toolkit& tk, int maxLength);

}  // namespace ql
