/*
 * Shows the score of a finished run, then starts the programs tied to its grade. ShowResultsScreen
 * takes the score once, and both the drawing and the grade band use that copy. The drawing itself
 * needs only a toolkit, texts and a score, not the run context.
 */
#include "run/results_screen.hpp"

#include <cstdint>
#include <string>

#include "commands/command_line.hpp"
#include "core/run_context.hpp"
#include "core/scoring.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

using namespace colour;

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr int kChartBottom = 16;  // the row of the first bar and of the scale's 10

std::string Labelled(std::string_view label, std::string_view value) {
  std::string text(label);
  text += ' ';
  text += value;
  return text;
}

}  // namespace

ResultsChart ChartFor(const ScoreValues& score) {
  ResultsChart chart;
  // The 64-bit product cannot overflow, and nothing attempted gives no bars instead of a division
  // by zero. 7 right of 9 gives 70 / 9 = 7 bars.
  chart.bars =
      score.attempted > 0 ? HeldToInt(std::int64_t{score.right} * 10 / score.attempted) : 0;
  // The colour follows the rounded-down bars: 49 right of 100 gives 4, so red.
  if (chart.bars >= 5) {
    chart.dark = kGreen;
    chart.bright = kLightGreen;
  } else {
    chart.dark = kRed;
    chart.bright = kLightRed;
  }
  return chart;
}

void DrawResultsScreen(Toolkit& tk, const ResultsLook& look, const ScoreValues& score) {
  tk.SetTextColours(kYellow, kBlack);
  tk.ClearScreen();
  ShowTitleClear(tk, kBlack, kLightGrey, look.title);
  tk.DrawFrame(28, 6, 50, 17, kWhite, kBlack, kDoubleLine);
  for (int tenth = 10; tenth >= 1; --tenth) {
    // 10 lands on row 16 and 100 on row 7, just inside the frame. The bars use the same formula,
    // so bar k stands beside the label 10 * k.
    tk.PutText(29, kChartBottom + 1 - tenth, kWhite, kBlack, PadLeft(IntToText(10 * tenth), 3));
  }
  const ResultsChart chart = ChartFor(score);
  for (int k = 1; k <= chart.bars; ++k) {
    const int row = kChartBottom + 1 - k;
    tk.FillArea(33, row, 44, row, chart.dark, kBlack, kFullBlock);
    tk.FillArea(45, row, 48, row, chart.bright, kBlack, kFullBlock);
  }
  // The chart shows the percentage said below it.
  tk.MarkPicture(28, 6, 50, 17, "");
  tk.PutText(5, 21, kWhite, kBlack, Labelled(look.percentage, IntToText(score.percentage) + "%"));
  tk.PutText(5, 22, kYellow, kBlack, Labelled(look.questionsAttempted, IntToText(score.attempted)));
  tk.PutText(5, 23, kYellow, kBlack, Labelled(look.incorrect, IntToText(score.wrong)));
  tk.PutTextCentred(25, kBlack, kLightGrey, look.pressAnyKey);
}

void ShowResultsScreen(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  const LoadedTest& test = ctx.test;
  const ScreenTexts& texts = test.texts;
  const ScoreValues score = ScoreOf(ctx);
  DrawResultsScreen(tk,
                    {texts[txtResultsTitle], texts[txtPercentage], texts[txtQuestionsAttempted],
                     texts[txtIncorrect], texts[txtPressAnyKey]},
                    score);
  tk.ReadKeyCode();
  // This return skips the follow-up program below as well as the band command.
  if (test.header.hasBandCommands != 1)
    return;
  // Bands past the table (more than ten thresholds) have no command line.
  const int band = ComputeGradeBand(ctx, score.percentage);
  // The range test must come first, as it guards the index. An empty command is passed over, but
  // the follow-up call is still made.
  if (band >= 0 && band < kBandCount && !test.bandCommands[band].empty())
    RunCommandLine(ctx, test.bandCommands[band], {CommandOrigin::Place::BandCommand, band});
  RunFollowUpProgram(ctx);
}

}  // namespace ql
