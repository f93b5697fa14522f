#include "core/scoring.hpp"

#include <chrono>

#include "core/run_context.hpp"
#include "platform/file_system.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

std::uint32_t TimeOfDaySeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The name under which the grade file that the test names is written: as the test gives it,
// or in the restricted mode the same file name in the current directory, so that a test cannot
// make the player write anywhere else. Empty (nothing is written) when no file name is left.
std::string WrittenFileName(const RunContext& ctx, std::string_view name) {
  if (!ctx.restricted)
    return std::string(name);
  const PathParts parts = SplitPath(name);
  std::string file = parts.base + parts.extension;
  return file == "." || file == ".." ? std::string() : file;
}

}  // namespace

void BuildOrder(RunContext& ctx) {
  ShuffleRandom random(ctx.shuffleSeed.value_or(TimeOfDaySeed()));
  BuildOrder(ctx.order, ctx.QuestionsToTake, ctx.StartQuestion, ctx.test.TotalQuestions,
             ctx.test.flags.sequential, [&](int k) { return random.Pick(k); });
}

void MarkUnanswered(RunContext& ctx, int from) {
  MarkUnanswered(ctx.order, from, ctx.QuestionsToTake);
}

ScoreValues ScoreOf(const RunContext& ctx) {
  return ComputeScore(ctx.order, ctx.QuestionsToTake, CorrectAnswers(ctx.test));
}

int ComputeGradeBand(const RunContext& ctx, int percentage) {
  return ComputeGradeBand(percentage, ctx.test.header.hasThresholds == 1,
                          ctx.test.thresholds.Used());
}

ScoreValues ScoreRun(RunContext& ctx) {
  const ScoreValues score = ScoreOf(ctx);
  const std::string gradeFile = WrittenFileName(ctx, ctx.test.header.gradeFileName);
  if (!gradeFile.empty())
    ReplaceFile(gradeFile, GradeFileText(ComputeGradeBand(ctx, score.percentage)));
  return score;
}

std::string GradeFileText(int band) {
  return IntToText(band) + "\r\n";
}

}  // namespace ql
