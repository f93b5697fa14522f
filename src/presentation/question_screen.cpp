/*
 * Presents a question from its text block to the taker's answer, and shows the text windows that
 * go with it. PresentQuestion reads the record and the text, AskQuestion draws the screen, takes
 * the answer through ChooseAnswer and updates the score, and the button bar then runs until the
 * taker leaves it. Functions that take a Toolkit work from plain values, while those that take a
 * RunContext fetch these from the loaded test. Text blocks are read into lines shared by the whole
 * test, so they are copied before anything else can read another block.
 */
#include "presentation/question_screen.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "commands/command_line.hpp"
#include "core/order.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/strings.hpp"
#include "presentation/button_bar.hpp"
#include "presentation/choice_colours.hpp"
#include "presentation/step_keys.hpp"
#include "presentation/text_layout.hpp"

namespace ql {
namespace {

using namespace colour;

constexpr std::uint8_t kBarChar = 219;
// The bar has columns 8 to 56, 49 cells at two percent each. The scale starts one column earlier,
// so a bar for 20 percent ends in column 17, where the 20 of the scale begins.
constexpr int kBarColumn = 8;
constexpr int kScaleColumn = 7;
constexpr int kBarTrackEnd = 56;
constexpr int kCountColumn = 76;
constexpr int kScoreRow = 23;
constexpr int kCorrectRow = 24;
constexpr std::string_view kScale = "0         20        40        60        80        100";

void DrawLabel(Toolkit& tk, const AnswerLabel& label, bool current) {
  const ChoiceColours look = ChoiceLook(tk.ColourFlag(), current);
  tk.PutText(label.column, label.row, look.fore, look.back, label.label);
}

// The text after a choice's mark at the start of a line ("B.", "B)", "(B)", "B:" or "B "),
// or nothing when the line does not start with that mark.
std::optional<std::string_view> ChoiceTextIn(std::string_view line, char mark) {
  // For mark B, "  (B) Paris" gives "Paris", and "B-52" gives nothing. A mark with no text after
  // it gives an empty view, not nullopt. The result points into the line passed in.
  std::string_view rest = StripLeading(line);
  if (!rest.empty() && rest.front() == '(')
    rest.remove_prefix(1);
  if (rest.size() < 2 || UpCase(rest[0]) != UpCase(mark))
    return std::nullopt;
  if (rest[1] != '.' && rest[1] != ')' && rest[1] != ':' && rest[1] != ' ')
    return std::nullopt;
  return StripLeading(StripTrailing(rest.substr(2)));
}

// The answer whose label lies under the cell, 0 for none.
int LabelAt(const AnswerLabels& labels, int count, std::pair<int, int> cell) {
  // A label of 8 characters at column 10 takes the cells 10 to 17. An empty label has no cells and
  // cannot be hit.
  for (int n = 1; n <= count; ++n) {
    const AnswerLabel& label = labels[static_cast<std::size_t>(n - 1)];
    const int width = static_cast<int>(label.label.size());
    if (cell.second == label.row && cell.first >= label.column && cell.first < label.column + width)
      return n;
  }
  return 0;
}

// The answer a letter A-F (either case) or a digit 1-6 names, 0 for any other code.
int AnswerOfKey(std::uint8_t key) {
  // C, c and 3 all give 3. The answer may be beyond the choices of the question, so the caller
  // compares it with its count.
  if (key >= 'A' && key <= 'F')
    return key - 'A' + 1;
  if (key >= 'a' && key <= 'f')
    return key - 'a' + 1;
  if (key >= '1' && key <= '6')
    return key - '1' + 1;
  return 0;
}

}  // namespace

// The title row and the status area go on after the screen is cleared, or they would be wiped. The
// text colours stay set for text written afterwards.
void DrawTestFrame(Toolkit& tk, std::string_view title, int textFore, int textBack) {
  tk.SetTextColours(textFore, textBack);
  tk.ClearScreen();
  tk.ClearArea(1, 1, kColumns, 1, kBlack, kLightGrey);
  tk.PutTextBetween(1, kColumns, 1, kBlack, kLightGrey, title);
  tk.ClearArea(1, kStatusTop, kColumns, kStatusBottom, kYellow, kBlue);
}

// Lines beyond the question area are dropped. The indent counts towards the 80 columns, and the
// text takes the colours set last, since ConsoleWrite is given none.
void WriteTextArea(Toolkit& tk, std::span<const std::string> lines, std::string_view indent) {
  const std::size_t rows = kQuestionBottom - kQuestionTop + 1;
  for (std::size_t i = 0; i < lines.size() && i < rows; ++i) {
    tk.MoveCursor(1, kQuestionTop + static_cast<int>(i));
    std::string line(indent);
    line += lines[i];
    // A line feed would take the text off its row: into the next line, the status area or,
    // from the bottom row, a scroll of the whole screen.
    std::erase(line, '\n');
    // Cut after the line feeds are gone, so that they take no room from the text; a longer line
    // would run on into the next row.
    if (line.size() > kColumns)
      line.resize(kColumns);
    tk.ConsoleWrite(line);
  }
}

int ScorePercent(int right, int total) {
  return Percentage(right, total);
}

int ScoreBarLength(int right, int total) {
  // Any right answer shows at least one cell, even when its percentage halves to 0. At 100 percent
  // the half is 50, and taking one off gives 49, exactly the track. Since this starts above 45, 90
  // and 92 percent both draw 45 cells.
  int n = ScorePercent(right, total) / 2;
  if (right > 0 && n == 0)
    n = 1;
  if (n > 45)
    n -= 1;
  return std::clamp(n, 0, kBarTrackEnd - kBarColumn + 1);
}

// Here total comes before right, the reverse of ScorePercent and ScoreBarLength; all are ints, so
// a swap would compile. Clearing the status area also wipes the counts, so WriteCounts has to
// follow.
void DrawScoreBar(Toolkit& tk, const ScoreTexts& texts, int total, int right) {
  tk.ClearArea(1, kStatusTop, kColumns, kStatusBottom, kYellow, kBlue);
  tk.PutText(1, kScoreRow, kWhite, kBlue, PadLeft(texts.score, 6));
  tk.PutText(kScaleColumn, kCorrectRow, kWhite, kBlue, kScale);
  tk.PutText(62, kScoreRow, kWhite, kBlue, PadLeft(texts.attempted, 12));
  tk.PutText(62, kCorrectRow, kWhite, kBlue, PadLeft(texts.correct, 12));
  tk.ClearArea(kBarColumn, kScoreRow, kBarTrackEnd, kScoreRow, kBlack, kBlack);
  const int n = ScoreBarLength(right, total);
  if (n > 0)
    tk.FillArea(kBarColumn, kScoreRow, kBarColumn + n - 1, kScoreRow, kYellow, kBlue, kBarChar);
  // The bar and its scale say the percentage they show.
  tk.MarkPicture(kScaleColumn, kScoreRow, kScaleColumn + static_cast<int>(kScale.size()) - 1,
                 kCorrectRow, IntToText(ScorePercent(right, total)) + "%");
}

// Leaves the text colours at yellow on blue, so whoever writes question text next must set its own
// colours first.
void WriteCounts(Toolkit& tk, int attempted, int right) {
  tk.SetTextColours(kWhite, kBlue);
  tk.MoveCursor(kCountColumn, kScoreRow);
  tk.ConsoleWrite(std::to_string(attempted));
  tk.MoveCursor(kCountColumn, kCorrectRow);
  tk.ConsoleWrite(std::to_string(right));
  tk.SetTextColours(kYellow, kBlue);
}

// Keeps the labels indexable whatever the record holds: 0 choices become 1, and more than there
// are labels become kMaxChoices.
int UsableChoiceCount(int choices) {
  return std::clamp(choices, 1, kMaxChoices);
}

// Label "Answer B" and the line "B. Paris" give "Answer B: Paris". The first line with text after
// the mark wins; without one the name is the label alone. An empty label returns early because it
// has no last character to take.
std::string ChoiceName(const AnswerLabel& label, std::span<const std::string> questionText) {
  std::string name(StripLeading(StripTrailing(label.label)));
  if (name.empty())
    return name;
  // The label's own character is its last ("Answer B").
  const char mark = name.back();
  for (const std::string& line : questionText) {
    if (const auto text = ChoiceTextIn(line, mark); text && !text->empty()) {
      name += ": ";
      name += *text;
      break;
    }
  }
  return name;
}

int ChooseAnswer(Toolkit& tk, const AnswerChoiceLook& look, int count,
                 const std::function<void()>& showMore, std::span<const std::string> questionText) {
  // From here count is at least 1, so the first label can be highlighted and the loop can end only
  // with an answer from 1 to count; there is no way to cancel.
  count = UsableChoiceCount(count);
  tk.PutText(1, kStatusTop, kYellow, kBlue, PadLeft(look.choose, 6));
  for (int n = 1; n <= count; ++n)
    DrawLabel(tk, look.labels[n - 1], false);
  tk.PutText(1, kStatusBottom, kYellow, kRed, CentredInScreen(look.choiceKeys));

  int current = 1;
  // Takes current by reference, so it has to be called after current changes; the old label is set
  // back to normal before that.
  const auto highlight = [&] {
    const AnswerLabel& label = look.labels[current - 1];
    DrawLabel(tk, label, true);
    tk.SetFocus(label.column, label.row, ChoiceName(label, questionText));
  };
  highlight();
  for (;;) {
    // Done before every read, so keys typed ahead do not answer the question.
    tk.FlushKeyboard();
    const std::uint8_t key = tk.ReadKeyCode();
    if (const int step = StepOf(key); step != 0) {
      DrawLabel(tk, look.labels[current - 1], false);
      current = WrapStep(current, step, count);
      highlight();
    } else if (key == key::kF1) {
      // Nothing is redrawn after the callback, so it must leave the screen as it found it. The
      // highlight stays where it was.
      if (showMore)
        showMore();
    } else if (key == key::kEnter) {
      return current;
    } else if (key == key::kLeftButton) {
      const auto cell = tk.PointerCell();
      const int under = cell ? LabelAt(look.labels, count, *cell) : 0;
      // A click beside the labels counts as Enter and gives the highlighted answer.
      return under != 0 ? under : current;
    } else if (const int chosen = AnswerOfKey(key); chosen != 0 && chosen <= count) {
      // A letter or digit answers at once, without Enter and without moving the highlight. With 4
      // choices, E and 5 are ignored.
      return chosen;
    }
  }
}

// The score is drawn twice: before the answer with number - 1 questions attempted, and after it
// with number. right is the caller's running count and goes up here, before the second drawing.
int AskQuestion(Toolkit& tk, const QuestionLook& look, const QuestionView& question,
                std::int16_t& right, const std::function<void()>& showMore) {
  DrawTestFrame(tk, look.title, look.textFore, look.textBack);
  tk.PutText(72, 1, kBlack, kLightGrey,
             std::to_string(question.number) + " / " + std::to_string(question.total));
  if (question.hasMore)
    tk.PutText(1, 1, kWhite, kRed, "F1 - " + std::string(look.more));
  DrawScoreBar(tk, look.score, question.total, right);
  WriteCounts(tk, question.number - 1, right);

  // Needed again because WriteCounts has just changed the text colours.
  tk.SetTextColours(look.textFore, look.textBack);
  WriteTextArea(tk, question.text);

  // Without more text the callback is empty, and ChooseAnswer then ignores F1.
  const int answer = ChooseAnswer(tk, look.choice, question.choices,
                                  question.hasMore ? showMore : nullptr, question.text);
  // ChooseAnswer returns at least 1, so a question whose correct answer is 0 is counted wrong
  // whatever is chosen.
  const bool isRight = answer == question.correct;
  if (isRight) {
    tk.DrawPanel(2, 18, 13, 20, kWhite, kGreen, kDoubleLine);
    tk.PutTextBetween(3, 12, 19, kWhite, kGreen, look.right);
    if (look.soundEffects)
      tk.TwoToneBeep();
    ++right;
  } else if (look.soundEffects) {
    Buzz(tk);
  }

  tk.ClearArea(1, kStatusTop, kColumns, kStatusTop, kYellow, kBlue);
  // Takes the F1 hint off the title row, as it no longer works once the question is answered, and
  // clears the place for the correct answer.
  tk.ClearArea(1, 1, 21, 1, kLightGrey, kLightGrey);
  // A correct answer beyond the six labels has no label to quote, so nothing is shown.
  if (!isRight && look.showCorrectAnswer && question.correct >= 1 &&
      question.correct <= kMaxChoices) {
    std::string line(look.correctAnswerIs);
    line += ' ';
    line += look.choice.labels[static_cast<std::size_t>(question.correct - 1)].label;
    tk.PutText(1, 1, kYellow, kRed, line);
  }
  DrawScoreBar(tk, look.score, question.total, right);
  WriteCounts(tk, question.number, right);
  return answer;
}

// For 10 lines of at most 40 characters the window runs from column 18 to 62 and from row 7 to 18.
// The text then has rows 8 to 17 and starts in column 20, two cells in from the left border.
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
  // Lines past the limit are not shown, so they must not widen the window either.
  const std::size_t shown = std::min<std::size_t>(lines.size(), kTextWindowMaxLines);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < shown; ++i)
    longest = std::max(longest, lines[i].size());
  const TextWindowRect r = TextWindowPlace(static_cast<int>(longest), static_cast<int>(shown));
  tk.OpenWindow(r.left, r.top, r.right, r.bottom, fore, back, kDoubleLine);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string_view line =
        std::string_view(lines[i]).substr(0, static_cast<std::size_t>(kTextWindowMaxWidth));
    tk.PutText(r.left + 2, r.top + 1 + static_cast<int>(i), fore, back, line);
  }
  // Any code closes the window, a mouse button included. An empty block still opens a small empty
  // frame and waits here.
  tk.ReadKeyCode();
  tk.CloseWindow();
}

namespace {

// Built anew for each question, so header colours, texts and flags changed in between show from
// the next question on.
QuestionLook LookOf(const LoadedTest& test) {
  const ScreenTexts& t = test.texts;
  QuestionLook look;
  look.title = test.header.title;
  look.textFore = test.header.textForeground;
  look.textBack = test.header.textBackground;
  look.score = {t[txtScore], t[txtAttempted], t[txtCorrect]};
  look.choice.choose = t[txtChoose];
  look.choice.choiceKeys = t[txtChoiceKeys];
  look.choice.labels = test.answerLabels;
  look.more = t[txtMore];
  look.correctAnswerIs = t[txtCorrectAnswerIs];
  look.right = t[txtRight];
  look.showCorrectAnswer = test.flags.showAnswer;
  look.soundEffects = test.flags.sounds;
  return look;
}

// The # must be the very first character; a line with a blank before it is text.
bool IsCommandLine(std::string_view line) {
  return !line.empty() && line.front() == '#';
}

void ShowNoteBlock(RunContext& ctx, const TextBlockRef& block, const CommandOrigin& origin) {
  LoadedTest& test = ctx.test;
  ReadTextBlock(test, block);
  // Copied: a command line may read other blocks over the shared lines.
  const std::vector<std::string> lines = test.TextLinesCopy();
  // One command line is enough to turn the whole block into commands: its other lines are then
  // neither shown nor run.
  std::vector<std::string> commands;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(commands), IsCommandLine);
  if (commands.empty())
    ShowTextWindow(ctx.toolkit, lines, test.header.noteForeground, test.header.noteBackground);
  else
    RunCommandGroup(ctx, commands, origin);
}

}  // namespace

void DrawTestFrame(RunContext& ctx) {
  const TestHeader& header = ctx.test.header;
  DrawTestFrame(ctx.toolkit, header.title, header.textForeground, header.textBackground);
}

// number is the place in the run, shown as "3 / 20", while questionNumber selects the record and
// tells commands where they came from. The two differ when questions are not asked in file order.
std::uint8_t PresentQuestion(RunContext& ctx, int number, int total, int questionNumber,
                             std::int16_t& right, bool& quit) {
  // Held by value, because the callbacks below pass on its text blocks after other blocks have
  // been read and commands run.
  const QuestionRecord question = ctx.test.Question(questionNumber);
  LoadedTest& test = ctx.test;

  // Offered only while this question is on screen, whichever way it is left.
  ButtonRecord& explanation = test.buttonBar[kExplanationButton - 1];
  explanation.visible = question.hasExplanation != 0;
  struct Withdraw {
    ButtonRecord& button;
    // A destructor does this, so the button is also withdrawn when an exception leaves the
    // function.
    ~Withdraw() { button.visible = false; }
  } withdraw{explanation};

  ReadTextBlock(test, question.text);
  // The view only refers to this copy, and the text is needed until the answer is given, even if
  // F1 reads another block over the shared lines.
  const std::vector<std::string> text = test.TextLinesCopy();
  const QuestionView view{.number = number,
                          .total = total,
                          .text = text,
                          .choices = question.choiceCount,
                          .correct = question.correctAnswer,
                          .hasMore = question.hasMore != 0};
  const int answer = AskQuestion(ctx.toolkit, LookOf(test), view, right,
                                 [&] { ShowMore(ctx, questionNumber, question.more); });
  // Runs after the answer is scored, so the explanation cannot be opened before the taker has
  // answered.
  RunButtonBar(ctx, quit, [&] { ShowExplanation(ctx, questionNumber, question.explanation); });
  return static_cast<std::uint8_t>(answer);
}

// Shows whatever block was read last, so the caller has to call ReadTextBlock first, as the help
// list does.
void ShowTextWindow(RunContext& ctx, int fore, int back) {
  ShowTextWindow(ctx.toolkit, ctx.test.TextLinesCopy(), fore, back);
}

// Differs from ShowMore only in the origin, which tells the command group which of the two it was
// started from.
void ShowExplanation(RunContext& ctx, int questionNumber, const TextBlockRef& block) {
  ShowNoteBlock(ctx, block, {CommandOrigin::Place::Explanation, questionNumber});
}
void ShowMore(RunContext& ctx, int questionNumber, const TextBlockRef& block) {
  ShowNoteBlock(ctx, block, {CommandOrigin::Place::More, questionNumber});
}

}  // namespace ql
