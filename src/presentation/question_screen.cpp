#include "presentation/question_screen.hpp"

#include <algorithm>
#include <string>

#include "core/order.hpp"
#include "presentation/text_layout.hpp"

namespace ql {
namespace {

constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kRed = 4, kLightGrey = 7, kDarkGrey = 8,
              kYellow = 14, kWhite = 15;

constexpr std::uint8_t kBarChar = 219;
constexpr int kBarColumn = 8;
constexpr int kBarTrackEnd = 56;
constexpr int kCountColumn = 76;
constexpr int kScoreRow = 23;
constexpr int kCorrectRow = 24;
constexpr std::string_view kScale = "0         20        40        60        80        100";

void DrawLabel(Toolkit& tk, const AnswerLabelPlace& label, bool current) {
  if (current)
    tk.PutText(label.column, label.row, kBlack, kGreen, label.text);
  else
    tk.PutText(label.column, label.row, kDarkGrey, kLightGrey, label.text);
}

// The answer whose label lies under the cell, 0 for none.
int LabelAt(const AnswerLabelPlace* labels, int count, std::pair<int, int> cell) {
  for (int n = 1; n <= count; ++n) {
    const AnswerLabelPlace& label = labels[n - 1];
    const int width = static_cast<int>(label.text.size());
    if (cell.second == label.row && cell.first >= label.column && cell.first < label.column + width)
      return n;
  }
  return 0;
}

}  // namespace

void DrawTestFrame(Toolkit& tk, std::string_view title, int textFore, int textBack) {
  tk.SetTextColours(textFore, textBack);
  tk.ClearScreen();
  tk.ClearArea(1, 1, kColumns, 1, kBlack, kLightGrey);
  tk.PutTextBetween(1, kColumns, 1, kBlack, kLightGrey, title);
  tk.ClearArea(1, kStatusTop, kColumns, kStatusBottom, kYellow, kBlue);
}

int ScorePercent(int right, int total) {
  return Percentage(right, total);
}

int ScoreBarLength(int right, int total) {
  int n = ScorePercent(right, total) / 2;
  if (right > 0 && n == 0)
    n = 1;
  if (n > 45)
    n -= 1;
  return std::clamp(n, 0, kBarTrackEnd - kBarColumn + 1);
}

void DrawScoreBar(Toolkit& tk, const ScoreTexts& texts, int total, int right) {
  tk.ClearArea(1, kStatusTop, kColumns, kStatusBottom, kYellow, kBlue);
  tk.PutText(1, kScoreRow, kWhite, kBlue, RightAligned(texts.score, 6));
  tk.PutText(7, kCorrectRow, kWhite, kBlue, kScale);
  tk.PutText(62, kScoreRow, kWhite, kBlue, RightAligned(texts.attempted, 12));
  tk.PutText(62, kCorrectRow, kWhite, kBlue, RightAligned(texts.correct, 12));
  tk.ClearArea(kBarColumn, kScoreRow, kBarTrackEnd, kScoreRow, kBlack, kBlack);
  const int n = ScoreBarLength(right, total);
  if (n > 0)
    tk.FillArea(kBarColumn, kScoreRow, kBarColumn + n - 1, kScoreRow, kYellow, kBlue, kBarChar);
}

void WriteCounts(Toolkit& tk, int attempted, int right) {
  tk.SetTextColours(kWhite, kBlue);
  tk.MoveCursor(kCountColumn, kScoreRow);
  tk.ConsoleWrite(std::to_string(attempted));
  tk.MoveCursor(kCountColumn, kCorrectRow);
  tk.ConsoleWrite(std::to_string(right));
  tk.SetTextColours(kYellow, kBlue);
}

int UsableChoiceCount(int choices) {
  return std::clamp(choices, 1, kMaxChoices);
}

int ChooseAnswer(Toolkit& tk, const AnswerChoiceLook& look, int count,
                 const std::function<void()>& showMore) {
  count = UsableChoiceCount(count);
  tk.PutText(1, kStatusTop, kYellow, kBlue, RightAligned(look.choose, 6));
  for (int n = 1; n <= count; ++n)
    DrawLabel(tk, look.labels[n - 1], false);
  tk.PutText(1, kStatusBottom, kYellow, kRed, CentredInScreen(look.choiceKeys));

  int current = 1;
  DrawLabel(tk, look.labels[0], true);
  for (;;) {
    tk.FlushKeyboard();
    const std::uint8_t key = tk.ReadKeyCode();
    int step = 0;
    switch (key) {
      case 203:  // Left
      case 200:  // Up
      case kMouseUp:
      case kMouseLeft:
        step = -1;
        break;
      case 205:  // Right
      case 208:  // Down
      case kMouseDown:
      case kMouseRight:
      case ' ':
        step = 1;
        break;
      case 187:  // F1
        if (showMore)
          showMore();
        break;
      case 13:
        return current;
      case kLeftButton: {
        const auto cell = tk.PointerCell();
        const int under = cell ? LabelAt(look.labels.data(), count, *cell) : 0;
        return under != 0 ? under : current;
      }
      default: {
        int chosen = 0;
        if (key >= 'A' && key <= 'F')
          chosen = key - 'A' + 1;
        else if (key >= 'a' && key <= 'f')
          chosen = key - 'a' + 1;
        else if (key >= '1' && key <= '6')
          chosen = key - '1' + 1;
        if (chosen != 0 && chosen <= count)
          return chosen;
        break;
      }
    }
    if (step != 0) {
      DrawLabel(tk, look.labels[current - 1], false);
      current += step;
      if (current < 1)
        current = count;
      if (current > count)
        current = 1;
      DrawLabel(tk, look.labels[current - 1], true);
    }
  }
}

TextWindowRect TextWindowPlace(int longest, int lineCount) {
  const int w = std::clamp(longest, 0, kTextWindowMaxWidth);
  const int n = std::clamp(lineCount, 0, kTextWindowMaxLines);
  TextWindowRect r;
  r.left = std::max(1, (kColumns - (w + 4)) / 2);
  r.right = std::min(kColumns, r.left + w + 4);
  r.top = std::max(1, (24 - n) / 2);
  r.bottom = r.top + n + 1;
  return r;
}

void ShowTextWindow(Toolkit& tk, std::span<const std::string> lines, int fore, int back) {
  const std::size_t shown = std::min<std::size_t>(lines.size(), kTextWindowMaxLines);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < shown; ++i)
    longest = std::max(longest, lines[i].size());
  const TextWindowRect r = TextWindowPlace(static_cast<int>(longest), static_cast<int>(shown));
  tk.OpenWindow(r.left, r.top, r.right, r.bottom, fore, back, 2);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string_view line =
        std::string_view(lines[i]).substr(0, static_cast<std::size_t>(kTextWindowMaxWidth));
    tk.PutText(r.left + 2, r.top + 1 + static_cast<int>(i), fore, back, line);
  }
  tk.ReadKeyCode();
  tk.CloseWindow();
}

}  // namespace ql
