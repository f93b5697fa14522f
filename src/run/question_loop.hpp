#pragma once

#include <string_view>

namespace ql {

struct RunContext;
class Toolkit;

// The questions of a run on the question screen: the first pass and the retake.

// Presents the entries of the order in turn until the taker quits; after a quit the entries
// not reached become NotAnswered.
void PresentQuestions(RunContext& ctx);
// Offers one retake of the wrong answers and presents them again when the taker types "1".
void OfferRetake(RunContext& ctx);

struct RetakeLook {
  std::string_view incorrectCount;  // txtIncorrectCount
  std::string_view retakePrompt;    // txtRetakePrompt
};
// The retake offer over rows 14 to 17; true when the taker typed "1", false for "0". Every
// other key is ignored. The screen under the window comes back.
bool AskRetake(Toolkit& tk, const RetakeLook& look, int wrongCount);

}  // namespace ql
