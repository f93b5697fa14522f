/*
 * Presents the questions in up to two passes: all used entries of the order, then, if the taker
 * agrees, the wrong ones again. Both passes write the answer into the entry's own result, so
 * scoring afterwards reads the latest one. OfferRetake relies on the results of a completed first
 * pass.
 */
#include "run/question_loop.hpp"

#include <string>

#include "core/run_context.hpp"
#include "core/scoring.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/strings.hpp"
#include "presentation/question_screen.hpp"

namespace ql {

using namespace colour;

void PresentQuestions(RunContext& ctx) {
  ctx.toolkit.CursorOff();
  ctx.RightSoFar = 0;
  ctx.RunningNumber = 0;
  for (OrderEntry& entry : ctx.order.Used(ctx.QuestionsToTake)) {
    ++ctx.RunningNumber;
    entry.result = PresentQuestion(ctx, ctx.RunningNumber, ctx.QuestionsToTake, entry.question,
                                   ctx.RightSoFar, ctx.QuitRequested);
    if (ctx.QuitRequested)
      break;
  }
  // The entry on screen at the quit keeps the result PresentQuestion returned. A quit on question
  // 4 of 10 marks from 5 on.
  if (ctx.QuitRequested)
    MarkUnanswered(ctx, ctx.RunningNumber + 1);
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
  // Counted before any result is overwritten, so the total stays fixed: with 3 wrong of 10, the
  // retake runs from 1 of 3 to 3 of 3.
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
    // Still the first-pass result here, as an entry is rewritten only after its own test.
    if (IsRight(entry, correct))
      continue;
    ++ctx.RunningNumber;
    entry.result = PresentQuestion(ctx, ctx.RunningNumber, wrong, entry.question, ctx.RightSoFar,
                                   ctx.QuitRequested);
    // Entries not reached keep their first answers.
    if (ctx.QuitRequested)
      return;
  }
}

}  // namespace ql
