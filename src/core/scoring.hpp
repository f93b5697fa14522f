#pragma once

#include <string>
#include <string_view>

#include "core/order.hpp"

namespace ql {

struct RunContext;
class Toolkit;

// The stages of a run around its questions: the order, the quit, the retake and the score,
// on the loaded test and the run context's order list.

// The order of the run from QuestionsToTake, StartQuestion and the test's sequential flag; a
// random order is shuffled from the context's seed, or from the time of day without one.
void BuildOrder(RunContext& ctx);
// Presents the entries of the order in turn until the taker quits; after a quit the entries
// not reached become NotAnswered.
void PresentQuestions(RunContext& ctx);
// Entries from `from` to QuestionsToTake become NotAnswered.
void MarkUnanswered(RunContext& ctx, int from);
// Offers one retake of the wrong answers and presents them again when the taker types "1".
void OfferRetake(RunContext& ctx);
// The score of the run; writes the band to the test's grade file when it names one.
ScoreValues ScoreRun(RunContext& ctx);

// The score values of entries 1 to QuestionsToTake by the right/wrong rule.
ScoreValues ScoreOf(const RunContext& ctx);
// The grade band of a percentage by the test's thresholds, or by tens without them.
int ComputeGradeBand(const RunContext& ctx, int percentage);

struct RetakeLook {
  std::string_view incorrectCount;  // txtIncorrectCount
  std::string_view retakePrompt;    // txtRetakePrompt
};
// The retake offer over rows 14 to 17; true when the taker typed "1", false for "0". Every
// other key is ignored. The screen under the window comes back.
bool AskRetake(Toolkit& tk, const RetakeLook& look, int wrongCount);

// The grade file's one DOS text line: the band in decimal, CR LF.
std::string GradeFileText(int band);

}  // namespace ql
