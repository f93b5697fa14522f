#pragma once

#include <string>
#include <string_view>

#include "core/order.hpp"

namespace ql {

struct RunContext;

// The order, the quit and the score of a run, on the loaded test and the run context's order
// list.

// The order of the run from QuestionsToTake, StartQuestion and the test's sequential flag; a
// random order is shuffled from the context's seed, or from the time of day without one.
void BuildOrder(RunContext& ctx);
// Entries from `from` to QuestionsToTake become NotAnswered.
void MarkUnanswered(RunContext& ctx, int from);
// The score of the run; writes the band to the test's grade file when it names one.
ScoreValues ScoreRun(RunContext& ctx);

// The score values of entries 1 to QuestionsToTake by the right/wrong rule.
ScoreValues ScoreOf(const RunContext& ctx);
// The grade band of a percentage by the test's thresholds, or by tens without them.
int ComputeGradeBand(const RunContext& ctx, int percentage);

// The grade file's one DOS text line: the band in decimal, CR LF.
std::string GradeFileText(int band);

}  // namespace ql
