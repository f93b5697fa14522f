#include "core/scoring.hpp"

#include <chrono>

#include "core/run_context.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/files.hpp"
#include "platform/strings.hpp"
#include "presentation/question_screen.hpp"

namespace ql {

namespace {

using namespace colour;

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

void PresentQuestions(RunContext& ctx) {
  ctx.toolkit.CursorOff();
  ctx.RightSoFar = 0;
  ctx.RunningNumber = 0;
  for (OrderEntry& entry : ctx.order.Used(ctx.QuestionsToTake)) {
    ++ctx.RunningNumber;
    const QuestionRecord question = ctx.test.Question(entry.question);
    entry.result = PresentQuestion(ctx, ctx.RunningNumber, ctx.QuestionsToTake, question,
                                   ctx.RightSoFar, ctx.QuitRequested);
    if (ctx.QuitRequested)
      break;
  }
  if (ctx.QuitRequested)
    MarkUnanswered(ctx, ctx.RunningNumber + 1);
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

bool AskRetake(Toolkit& tk, const RetakeLook& look, int wrongCount) {
  tk.OpenWindow(18, 14, 62, 17, kYellow, kBlue, kDoubleLine);
  std::string count(look.incorrectCount);
  count += ' ';
  count += IntToText(wrongCount);
  tk.PutText(20, 15, kYellow, kBlue, count);
  tk.PutText(20, 16, kYellow, kBlue, look.retakePrompt);
  const bool retake = ReadZeroOrOne(tk) == '1';
  tk.CloseWindow();
  return retake;
}

void OfferRetake(RunContext& ctx) {
  const CorrectAnswerOf correct = CorrectAnswers(ctx.test);
  const int wrong = CountWrong(ctx.order, ctx.QuestionsToTake, correct);
  if (wrong == 0)
    return;
  const ScreenTexts& texts = ctx.test.texts;
  if (!AskRetake(ctx.toolkit, {texts[txtIncorrectCount], texts[txtRetakePrompt]}, wrong))
    return;
  // The retake is a pass of its own: its counter, score bar and right count start again.
  ctx.RunningNumber = 0;
  ctx.RightSoFar = 0;
  for (OrderEntry& entry : ctx.order.Used(ctx.QuestionsToTake)) {
    if (IsRight(entry, correct))
      continue;
    ++ctx.RunningNumber;
    const QuestionRecord question = ctx.test.Question(entry.question);
    entry.result =
        PresentQuestion(ctx, ctx.RunningNumber, wrong, question, ctx.RightSoFar, ctx.QuitRequested);
    // Entries not reached keep their first answers.
    if (ctx.QuitRequested)
      return;
  }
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
