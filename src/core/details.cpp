#include "core/details.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/run_context.hpp"
#include "core/screen_texts.hpp"
#include "core/test_format.hpp"
#include "input/line_editor.hpp"
#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

using namespace colour;

constexpr int kFieldColumn = 10;
constexpr int kFirstLabelRow = 4;
constexpr int kRowsPerField = 3;

constexpr int kTotalRow = 22;
constexpr int kCountRow = 23;
constexpr int kStartRow = 24;
constexpr int kCentreWidth = 78;
// The number entry: 16 cells after the prompt are cleared before each try, so an entry is
// never longer than that and no old digits survive.
constexpr int kEntryArea = 16;
constexpr int kEntryBox = 3;

// Paints the entry after prompt on row and reads until the entry is a whole number.
int ReadNumberAfter(Toolkit& tk, const QuestionCountLook& look, std::string_view prompt, int row) {
  const int column = static_cast<int>(prompt.size()) + 3;
  for (;;) {
    tk.SetTextColours(kBlue, kBlue);
    tk.MoveCursor(column, row);
    tk.ConsoleWrite(std::string(kEntryArea, ' '));
    tk.SetTextColours(kWhite, kBlack);
    tk.MoveCursor(column, row);
    tk.ConsoleWrite(std::string(kEntryBox, ' '));
    tk.MoveCursor(column, row);
    // The entry may not run past column 80, where the echo would wrap onto the next row.
    const int room = std::min(kEntryArea, kColumns - column + 1);
    if (const auto number = ParseWholeNumber(ReadEchoedLine(tk, room))) {
      tk.SetTextColours(look.textFore, look.textBack);
      return *number;
    }
  }
}

}  // namespace

// --- Details.

void EditDetailField(Toolkit& tk, std::string& value, int row) {
  tk.SetTextColours(kBlack, kLightGrey);
  value.assign(TakerDetails::kFieldLength, ' ');
  tk.PutText(kFieldColumn, row, kBlack, kLightGrey, value);
  // Only Enter and Esc leave the field; the other ending keys go on editing the same value.
  std::uint8_t key = 0;
  do {
    key = EditLine(tk, value, kFieldColumn, row, /*accents=*/false);
  } while (key != key::kEnter && key != key::kEsc);
  value = std::string(StripTrailing(value));
}

void AskDetailFields(Toolkit& tk, TakerDetails& details, std::span<const std::string> labels,
                     int textFore, int textBack) {
  details.DetailCount =
      static_cast<int>(std::min(labels.size(), std::size_t{TakerDetails::kMaxFields}));
  tk.ClearScreen();
  tk.CursorNormal();
  for (int i = 0; i < details.DetailCount; ++i) {
    const int row = kFirstLabelRow + kRowsPerField * i;
    details.DetailLabels[i] = labels[i].substr(0, TakerDetails::kFieldLength);
    tk.MoveCursor(kFieldColumn, row);
    tk.SetTextColours(textFore, textBack);
    tk.ConsoleWriteLine(details.DetailLabels[i]);
    tk.CursorNormal();
    EditDetailField(tk, details.DetailValues[i], row + 1);
  }
  tk.CursorOff();
}

void AskDetails(RunContext& ctx) {
  LoadedTest& test = ctx.test;
  std::vector<std::string> labels;
  if (IsBitSet(test.header.options, TestOption::CustomDetails)) {
    ReadTextBlock(test, test.header.detailLabels);
    labels = test.TextLinesCopy();
  } else if (!test.header.resultsFileName.empty()) {
    return;  // the results go to the test's own file, which names nobody
  } else {
    labels.push_back(test.texts[txtEnterName]);
  }
  AskDetailFields(ctx.toolkit, ctx.details, labels, test.header.textForeground,
                  test.header.textBackground);
}

// --- Question count.

std::optional<int> ParseWholeNumber(std::string_view text) {
  const auto value = ParseInteger(text);
  if (!value || *value < INT16_MIN || *value > INT16_MAX)
    return std::nullopt;
  return static_cast<int>(*value);
}

std::string ReadEchoedLine(Toolkit& tk, int maxLength) {
  std::string line;
  const Focus savedFocus = tk.CurrentFocus();
  tk.SetFieldFocus(tk.GetCursor().col, tk.GetCursor().row, maxLength);
  for (;;) {
    const std::uint8_t key = tk.ReadRawKey();
    if (key == key::kEnter) {
      tk.SetFocus(savedFocus);
      return line;
    }
    if (key == key::kBackspace) {
      if (line.empty())
        continue;
      line.pop_back();
      tk.ConsoleWrite("\b \b");
    } else if (key >= ' ' && static_cast<int>(line.size()) < maxLength) {
      line.push_back(static_cast<char>(key));
      tk.ConsoleWrite(std::string_view(line).substr(line.size() - 1));
    }
  }
}

QuestionCount AskQuestionCount(Toolkit& tk, const QuestionCountLook& look,
                               const QuestionCountRules& rules) {
  const int total = rules.totalQuestions;
  tk.DrawPanel(1, kTotalRow, kColumns, kStartRow + 1, kYellow, kBlue, kNoLine);
  if (rules.allQuestions)
    return {total, 1, false};

  std::string heading(look.totalQuestions);
  heading += ' ';
  heading += IntToText(total);
  tk.PutText(2, kTotalRow, kYellow, kBlue, CentreText(heading, kCentreWidth));
  tk.PutText(2, kCountRow, kYellow, kBlue, look.numberToTake);
  QuestionCount result{ReadNumberAfter(tk, look, look.numberToTake, kCountRow), 0, false};

  if (!rules.sequential) {
    result.startQuestion = 1;
    result.questionsToTake = std::min(result.questionsToTake, total);
    result.quit = result.questionsToTake < 1;
    return result;
  }
  if (result.questionsToTake < 1)
    return {result.questionsToTake, 0, true};
  if (result.questionsToTake >= total)
    return {total, 1, false};

  tk.PutText(2, kStartRow, kYellow, kBlue, look.startAt);
  int start = std::max(ReadNumberAfter(tk, look, look.startAt, kStartRow), 1);
  if (start > total)
    return {result.questionsToTake, start, true};
  // A run that would reach past the last question starts earlier instead.
  if (start + result.questionsToTake - 1 > total)
    start = std::max(total - result.questionsToTake + 1, 1);
  result.startQuestion = start;
  return result;
}

void AskQuestionCount(RunContext& ctx) {
  ctx.QuitRequested = false;
  ctx.StartQuestion = 0;
  const LoadedTest& test = ctx.test;
  const QuestionCountLook look{test.texts[txtTotalQuestions], test.texts[txtNumberToTake],
                               test.texts[txtStartAt], test.header.textForeground,
                               test.header.textBackground};
  const QuestionCountRules rules{test.TotalQuestions, test.flags.takeAll, test.flags.sequential};
  const QuestionCount count = AskQuestionCount(ctx.toolkit, look, rules);
  // Both fit 16 bits: entries are read as 16-bit numbers and the test holds at most 250.
  ctx.QuestionsToTake = static_cast<std::int16_t>(count.questionsToTake);
  ctx.StartQuestion = static_cast<std::int16_t>(count.startQuestion);
  ctx.QuitRequested = count.quit;
}

}  // namespace ql
