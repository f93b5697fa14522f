#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/screen_texts.hpp"
#include "core/test_format.hpp"
#include "platform/toolkit.hpp"

namespace ql {

struct RunContext;
struct QuestionRecord;
struct TextBlockRef;

// Places of the test screen: the question area above the status area of rows 22-25.
inline constexpr int kQuestionTop = 2;
inline constexpr int kQuestionBottom = 21;
inline constexpr int kStatusTop = 22;
inline constexpr int kStatusBottom = 25;

// The test screen: title bar on row 1, the status area blank, everything else in the test
// text colours.
void DrawTestFrame(Toolkit& tk, std::string_view title, int textFore, int textBack);

// Writes display lines one to a row from row 2 in the current text colours, each after
// `indent`. A line is cut at column 80, its line feeds are dropped and lines past row 21 are
// left out, so no text reaches the status area or scrolls the screen.
void WriteTextArea(Toolkit& tk, std::span<const std::string> lines, std::string_view indent = {});

// --- Score panel.
// 100 x right / total rounded to the nearest whole number, a half rounding up; 0 for no total.
int ScorePercent(int right, int total);
// Characters of the score bar: half the percentage, at least 1 once anything is right, one less
// above 45, so 100 % ends at column 56. Never more than the track holds.
int ScoreBarLength(int right, int total);

// The labels of the score panel as they come from the screen texts; they are right-aligned in
// their widths when drawn.
struct ScoreTexts {
  std::string_view score;      // txtScore, width 6
  std::string_view attempted;  // txtAttempted, width 12
  std::string_view correct;    // txtCorrect, width 12
};
// Redraws the whole status area as the score panel for (total, right).
void DrawScoreBar(Toolkit& tk, const ScoreTexts& texts, int total, int right);
// The attempted and right counts at column 76 of rows 23 and 24; leaves the text colours
// yellow on blue.
void WriteCounts(Toolkit& tk, int attempted, int right);

// --- Answer choice.
struct AnswerChoiceLook {
  std::string_view choose;      // txtChoose, width 6
  std::string_view choiceKeys;  // txtChoiceKeys
  AnswerLabels labels;
};
// The number of choices a record may offer: what it says, held to 1..6 so that a record of 0
// choices can still be answered and no label beyond the sixth is ever read.
int UsableChoiceCount(int choices);
// Takes the answer to a question of `count` choices (held to 1..6) by letter, digit, arrows,
// Space, Enter and the mouse; F1 calls showMore (when given) and the choice goes on with the
// same highlighted answer. A left click on a shown label chooses that label. Returns 1..count.
// The highlighted label is the focus, named with its choice's line of questionText.
int ChooseAnswer(Toolkit& tk, const AnswerChoiceLook& look, int count,
                 const std::function<void()>& showMore,
                 std::span<const std::string> questionText = {});
// What the highlighted label of answer n is called: the label ("Answer B") and the text of
// the question's line that starts with its character ("B. Mercury", "(B) Mercury"), when one
// does: "Answer B: Mercury".
std::string ChoiceName(const AnswerLabel& label, std::span<const std::string> questionText);

// --- One question, from the cleared screen to the judged answer and the score after it.
// Everything the screen shows besides the question itself: the test's settings and texts.
struct QuestionLook {
  std::string_view title;
  int textFore = 7, textBack = 0;
  ScoreTexts score;
  AnswerChoiceLook choice;
  std::string_view more;             // txtMore
  std::string_view correctAnswerIs;  // txtCorrectAnswerIs
  std::string_view right;            // txtRight
  bool showCorrectAnswer = false;
  bool soundEffects = false;
};
// The question on screen: its place in the pass and what its record says.
struct QuestionView {
  int number = 1;
  int total = 1;
  std::span<const std::string> text;
  int choices = 1;
  int correct = 1;
  bool hasMore = false;
};
// Draws the question, takes and judges the answer (raising right when it is right), shows the
// feedback and the score after it. F1 calls showMore when the question has a more text.
// Returns the answer, 1 to the usable number of choices. The button bar is the caller's.
int AskQuestion(Toolkit& tk, const QuestionLook& look, const QuestionView& question,
                std::int16_t& right, const std::function<void()>& showMore);

// --- Text window.
struct TextWindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const TextWindowRect&, const TextWindowRect&) = default;
};
// A window that shows this many lines at most and a line this long at most, so that every
// window stays on the screen with its frame intact.
inline constexpr int kTextWindowMaxLines = 23;
inline constexpr int kTextWindowMaxWidth = 77;
// The centred window for lineCount lines, the longest `longest` characters; both are held to
// what the screen can show.
TextWindowRect TextWindowPlace(int longest, int lineCount);
// Shows the lines centred in a double-framed window and waits for any key, button or mouse
// movement; the screen under the window comes back.
void ShowTextWindow(Toolkit& tk, std::span<const std::string> lines, int fore, int back);

// --- The stages of a test run, on the loaded test.

// DrawTestFrame with the test's title and text colours.
void DrawTestFrame(RunContext& ctx);

// One question of a pass: number of total, the test's question questionNumber (its record
// copied on entry). Raises right for a right answer, keeps the taker in the button bar until
// Continue or Quit (quit set on Quit) and returns the answer, 1 to 6, for the order entry. The
// Explanation button is offered only while this question is on screen.
std::uint8_t PresentQuestion(RunContext& ctx, int number, int total, int questionNumber,
                             std::int16_t& right, bool& quit);

// The lines of the block read last in a text window, in the given colours.
void ShowTextWindow(RunContext& ctx, int fore, int back);

// The explanation and the more text of a question: a block holding command lines ("#" first)
// runs them, with the screen kept and restored around them; any other is shown in a text
// window in the note colours.
void ShowExplanation(RunContext& ctx, int questionNumber, const TextBlockRef& block);
void ShowMore(RunContext& ctx, int questionNumber, const TextBlockRef& block);

}  // namespace ql
