#pragma once

#include <string_view>

#include "core/order.hpp"

namespace ql {

struct RunContext;
class Toolkit;

// The chart of the results screen: one bar row per tenth of right answers (rounded down),
// red below five tenths and green from five up.
struct ResultsChart {
  int bars = 0;     // 0 to 10
  int dark = 4;     // columns 33-44
  int bright = 12;  // columns 45-48
  friend bool operator==(const ResultsChart&, const ResultsChart&) = default;
};
ResultsChart ChartFor(const ScoreValues& score);

struct ResultsLook {
  std::string_view title;               // txtResultsTitle
  std::string_view percentage;          // txtPercentage
  std::string_view questionsAttempted;  // txtQuestionsAttempted
  std::string_view incorrect;           // txtIncorrect
  std::string_view pressAnyKey;         // txtPressAnyKey
};

// Draws the results: title bar, the framed scale with the chart, the percentage and counts, and
// the key hint on row 25.
void DrawResultsScreen(Toolkit& tk, const ResultsLook& look, const ScoreValues& score);

// The stage of the running test: the results drawn, one key or mouse action awaited, then the
// command line of the grade band and the follow-up program. The screen stays as it is.
void ShowResultsScreen(RunContext& ctx);

}  // namespace ql
