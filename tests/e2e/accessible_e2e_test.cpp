// The accessible mode at a real terminal, read as a screen reader reads it: the demo test taken
// from the transcript alone, compared with the same answers given on the drawn screen, and the
// transcript spoken by espeak-ng.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gradebook/results_export.hpp"
#include "pty_input.hpp"
#include "support/headless_rig.hpp"
#include "support/scratch_dir.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::kStartMs;
using testing::kTimeoutMs;

constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kRepeat = "\x12";  // Ctrl-R

// Each question of the demo, told by its text, and the choice this taker makes: all right but
// the count of the planets.
struct Answer {
  std::string question;  // a part of its text
  std::string choice;    // the choice's text, as the transcript names it
  char letter;           // the same choice's letter, typed on the drawn screen
  bool right;
};
const std::vector<Answer>& Answers() {
  static const std::vector<Answer> answers = {
      {"closest to the Sun", "Mercury", 'b', true},
      {"How many planets", "7", 'a', false},
      {"largest mass", "Jupiter", 'c', true},
      {"surface of Venus", "Its thick atmosphere of carbon dioxide traps the heat.", 'a', true},
      {"day on Venus", "True", 'a', true},
  };
  return answers;
}

const Answer* AnswerFor(const std::string& text) {
  for (const Answer& a : Answers())
    if (text.find(a.question) != std::string::npos)
      return &a;
  return nullptr;
}

// The output as a line-mode terminal shows it, and a screen reader reads it: a backspace takes
// back the character before it, a line ends at its line feed. The last line is the one the
// cursor is on, where the next text goes (a field being typed in, say).
std::vector<std::string> TranscriptLines(const std::string& out) {
  std::vector<std::string> lines(1);
  for (char c : out) {
    if (c == '\r')
      continue;
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\b') {
      std::string& line = lines.back();
      // One character back: a UTF-8 lead byte and its continuation bytes.
      while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
        line.pop_back();
      if (!line.empty())
        line.pop_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::size_t Utf8Length(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Reads the transcript line by line as it grows, never the screen's cells.
class Reader {
 public:
  explicit Reader(PtyTerminal& term) : term_(term) {}

  // Waits for a whole line after the ones read that `match` accepts; the lines up to it are
  // read. Empty when none came in time.
  std::optional<std::string> WaitFor(const std::function<bool(const std::string&)>& match,
                                     int timeoutMs = kTimeoutMs) {
    std::optional<std::string> found;
    term_.WaitUntil(
        [&] {
          const std::vector<std::string> lines = Complete();
          for (std::size_t i = next_; i < lines.size(); ++i) {
            if (match(lines[i])) {
              found = lines[i];
              Read(lines, i + 1);
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return found;
  }
  std::optional<std::string> WaitFor(const std::string& line, int timeoutMs = kTimeoutMs) {
    return WaitFor([&](const std::string& l) { return l == line; }, timeoutMs);
  }
  // Waits for the open line (a field's prompt) to start with the text.
  bool WaitForOpenLine(const std::string& start) {
    return term_.WaitUntil(
        [&] {
          const std::vector<std::string> lines = TranscriptLines(term_.Output());
          return lines.back().starts_with(start);
        },
        kTimeoutMs);
  }
  // The next whole lines, once output has been quiet for a moment: what one key brought.
  std::vector<std::string> NextLines() {
    const std::size_t before = Complete().size();
    term_.WaitUntil([&] { return Complete().size() > before; }, kTimeoutMs);
    term_.Pump(1000, 200);
    const std::vector<std::string> lines = Complete();
    std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(next_), lines.end());
    Read(lines, lines.size());
    return fresh;
  }
  // Every line read since the last call.
  std::vector<std::string> TakeRead() { return std::exchange(read_, {}); }

 private:
  // Every line, the one under the cursor too: each line arrives in one piece.
  std::vector<std::string> Complete() const { return TranscriptLines(term_.Output()); }
  void Read(const std::vector<std::string>& lines, std::size_t upTo) {
    read_.insert(read_.end(), lines.begin() + static_cast<std::ptrdiff_t>(next_),
                 lines.begin() + static_cast<std::ptrdiff_t>(upTo));
    next_ = upTo;
  }

  PtyTerminal& term_;
  std::size_t next_ = 0;
  std::vector<std::string> read_;
};

PtyTerminal::Options Accessible() {
  PtyTerminal::Options options;
  options.env.emplace_back("QLPLAY_ACCESSIBLE", "1");
  return options;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The demo taken in accessible mode by reading the transcript only. Checks, as it goes, what a
// taker must hear; gives the whole transcript.
std::string TakeDemoByEar() {
  PtyTerminal term({QL_QLPLAY_PATH, "DEMO"}, Accessible());
  Reader reader(term);

  // The information, then the bar under it with Continue ("Next") as the focus.
  EXPECT_TRUE(reader.WaitFor("Welcome to the demo test of qlplay.", kStartMs));
  EXPECT_TRUE(reader.WaitFor("Wrong answers may be taken once more at the end. Good luck!"));
  EXPECT_TRUE(reader.WaitFor("Next"));
  term.Send("\r");

  // The fields: the prompt opens the line, the typed characters are echoed on it.
  EXPECT_TRUE(reader.WaitForOpenLine("Your name"));
  term.Send("Ann Lex");
  term.Send("\x7f");  // Backspace
  term.Send("e\r");
  EXPECT_TRUE(reader.WaitFor("Your name Ann Lee"));
  EXPECT_TRUE(reader.WaitForOpenLine("Your class"));
  term.Send("3B\r");
  EXPECT_TRUE(reader.WaitForOpenLine("Enter number of questions to take :"));
  term.Send("5\r");

  for (int number = 1; number <= 5; ++number) {
    const std::string heading = std::to_string(number) + " / 5";
    const auto title = reader.WaitFor([&](const std::string& l) { return l.ends_with(heading); });
    EXPECT_TRUE(title) << heading;
    if (!title)
      return term.Output();
    reader.TakeRead();
    // The question's text and its choices, then the first answer as the focus.
    const auto first =
        reader.WaitFor([](const std::string& l) { return l.starts_with("Answer A"); });
    EXPECT_TRUE(first);
    if (!first)
      return term.Output();
    const std::vector<std::string> screen = reader.TakeRead();
    std::string text;
    for (const std::string& line : screen)
      text += line + "\n";
    const Answer* answer = AnswerFor(text);
    EXPECT_NE(answer, nullptr) << text;
    if (!answer)
      return term.Output();
    EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [](const std::string& l) {
      return l.starts_with("Choose  Answer A  Answer B");
    })) << text;
    // Stepping to the choice: each step says exactly one short line, the new focus.
    std::string focus = *first;
    while (!focus.ends_with(": " + answer->choice)) {
      term.Send(kRight);
      const std::vector<std::string> said = reader.NextLines();
      EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      if (said.size() != 1)
        return term.Output();
      focus = said[0];
      EXPECT_TRUE(focus.starts_with("Answer ")) << focus;
      EXPECT_LE(Utf8Length(focus), 80u) << focus;
    }
    term.Send("\r");
    // The feedback, then the bar with its focus.
    EXPECT_TRUE(reader.WaitFor("Next"));
    const std::vector<std::string> feedback = reader.TakeRead();
    const bool praised = Contains(feedback, "Well done!");
    const bool corrected = std::any_of(feedback.begin(), feedback.end(), [](const std::string& l) {
      return l.starts_with("The correct answer is  Answer B");
    });
    EXPECT_EQ(praised, answer->right) << ::testing::PrintToString(feedback);
    EXPECT_EQ(corrected, !answer->right) << ::testing::PrintToString(feedback);
    term.Send("\r");
  }

  EXPECT_TRUE(reader.WaitFor("Number of incorrect answers = 1"));
  EXPECT_TRUE(reader.WaitFor("Press 1 to retake them, 0 to finish"));
  term.Send("0");
  EXPECT_TRUE(reader.WaitFor("Percentage correct = 80%"));
  EXPECT_TRUE(reader.WaitFor("Press any key to continue"));
  // The repeat key says the whole screen again.
  term.Send(kRepeat);
  EXPECT_TRUE(reader.WaitFor("Percentage correct = 80%"));
  EXPECT_TRUE(reader.WaitFor("Press any key to continue"));
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(kStartMs), 0);
  return term.Output();
}

// The hidden cursor stands where the focus is, for screen readers that follow the terminal.
bool CursorAt(PtyTerminal& term, int col, int row) {
  return term.WaitUntil(
      [&] { return !term.CursorVisible() && term.CursorPosition() == std::make_pair(col, row); },
      kTimeoutMs);
}

// The same answers on the drawn screen, read from its cells.
void TakeDemoOnScreen() {
  PtyTerminal term({QL_QLPLAY_PATH, "DEMO"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Welcome to the demo test of qlplay.", kStartMs));
  EXPECT_TRUE(CursorAt(term, 65, 22)) << "on Next";
  term.Send(std::string(kRight));
  EXPECT_TRUE(CursorAt(term, 5, 22)) << "on Help, the step past the end";
  term.Send(std::string(kRight));
  EXPECT_TRUE(CursorAt(term, 20, 22)) << "on Quit";
  term.Send("n");
  ASSERT_TRUE(term.WaitForText("Your name", kTimeoutMs));
  term.Send("Ann Lee\r");
  ASSERT_TRUE(term.WaitForText("Your class", kTimeoutMs));
  term.Send("3B\r");
  ASSERT_TRUE(term.WaitForText("Enter number of questions", kTimeoutMs));
  term.Send("5\r");
  for (int number = 1; number <= 5; ++number) {
    ASSERT_TRUE(term.WaitUntil(
        [&] { return term.RowText(1).find(std::to_string(number) + " / 5") != std::string::npos; },
        kTimeoutMs))
        << term.ScreenText();
    ASSERT_TRUE(term.WaitForText("Choose", kTimeoutMs));
    const Answer* answer = AnswerFor(term.ScreenText());
    ASSERT_NE(answer, nullptr) << term.ScreenText();
    if (number == 1) {
      EXPECT_TRUE(CursorAt(term, 8, 22)) << "on Answer A";
      term.Send(std::string(kRight));
      EXPECT_TRUE(CursorAt(term, 20, 22)) << "on Answer B";
    }
    term.Send(std::string(1, answer->letter));
    ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(22).find("Next") != std::string::npos; },
                               kTimeoutMs))
        << term.ScreenText();
    term.Send("\r");
  }
  ASSERT_TRUE(term.WaitForText("Press 1 to retake them", kTimeoutMs)) << term.ScreenText();
  term.Send("0");
  ASSERT_TRUE(term.WaitForText("Percentage correct = 80%", kTimeoutMs)) << term.ScreenText();
  term.Send("\r");
  EXPECT_EQ(term.WaitExit(kStartMs), 0);
}

// What the results file says of a run, in an order that does not depend on the random order
// the questions came in.
struct Record {
  std::vector<std::string> details;
  int attempted, incorrect, percentage;
  std::vector<std::pair<int, char>> wrong;
  std::vector<int> right;
  friend bool operator==(const Record&, const Record&) = default;
};

Record ReadRecord() {
  const ResultsFileContents contents = ReadResultsRecords(testing_support::ReadFile("DEMO.QLD"));
  EXPECT_TRUE(contents.damaged.empty());
  EXPECT_EQ(contents.rows.size(), 1u);
  if (contents.rows.size() != 1)
    return {};
  const ResultsRow& row = contents.rows[0];
  Record record{row.details, row.attempted, row.incorrect, row.percentage, {}, row.correctAnswers};
  for (const WrongAnswer& w : row.incorrectAnswers)
    record.wrong.emplace_back(w.question, w.answer);
  std::sort(record.wrong.begin(), record.wrong.end());
  std::sort(record.right.begin(), record.right.end());
  return record;
}

void CopyDemo() {
  std::filesystem::copy_file(QL_DEMO_PATH, "DEMO.QLT");
}

TEST(AccessibleE2E, TheDemoTakenByEarGivesTheSameResultsAsOnTheScreen) {
  std::string transcript;
  Record byEar;
  {
    testing::TempDirectory dir;
    CopyDemo();
    transcript = TakeDemoByEar();
    byEar = ReadRecord();
  }
  Record onScreen;
  {
    testing::TempDirectory dir;
    CopyDemo();
    TakeDemoOnScreen();
    onScreen = ReadRecord();
  }
  EXPECT_EQ(byEar.details, (std::vector<std::string>{"Ann Lee", "3B"}));
  EXPECT_EQ(byEar.percentage, 80);
  EXPECT_EQ(byEar.wrong.size(), 1u);
  EXPECT_TRUE(byEar == onScreen);

  // Plain lines: no escape sequence at all, no drawing characters, none over 80 columns.
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
  for (const std::string& line : TranscriptLines(transcript)) {
    EXPECT_LE(Utf8Length(line), 80u) << line;
    for (std::string_view drawing : {"═", "║", "─", "│", "█", "░", "▓"})
      EXPECT_EQ(line.find(drawing), std::string::npos) << line;
  }
}

// Every choice of every question is named as its line of the question says it.
TEST(AccessibleE2E, TheTranscriptHoldsTheTextsInTheirOrder) {
  testing::TempDirectory dir;
  CopyDemo();
  const std::vector<std::string> lines = TranscriptLines(TakeDemoByEar());
  auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  const auto info =
      at("Five questions about the planets. Choose an answer with the arrow keys and");
  const auto mercury = at("Which planet is closest to the Sun?");
  const auto results = at("Percentage correct = 80%");
  ASSERT_LT(info, static_cast<std::ptrdiff_t>(lines.size()));
  EXPECT_LT(info, mercury);
  EXPECT_LT(mercury, results);
  EXPECT_LT(at("A. Venus"), at("Answer A: Venus"));
  for (const std::string line :
       {"B. Mercury", "C. Mars", "D. Earth", "Which planet has the largest mass?", "C. Jupiter",
        "The surface of Venus is about 460 °C hot.",
        "A. Its thick atmosphere of carbon dioxide traps the heat.",
        "True or false: a day on Venus is longer than its year.", "B. False",
        "Questions attempted : 5", "Incorrect = 1"})
    EXPECT_LT(at(line), static_cast<std::ptrdiff_t>(lines.size())) << line;
}

// Speech out of every line: each line of the transcript spoken to a WAV file by espeak-ng, as
// a speech-based screen reader would speak it; a line of four times the words gives longer
// speech.
TEST(AccessibleE2E, EveryLineOfTheTranscriptIsSpoken) {
  if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "espeak-ng is not installed (scripts/install-deps installs it)";
  testing::TempDirectory dir;
  CopyDemo();
  std::vector<std::string> lines = TranscriptLines(TakeDemoByEar());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::erase_if(lines,
                [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; });
  ASSERT_GT(lines.size(), 30u);
  struct Spoken {
    std::size_t words;
    std::uintmax_t bytes;
    std::string line;
  };
  // All at once: each line its own espeak-ng, as many as there are lines.
  for (std::size_t i = 0; i < lines.size(); ++i)
    std::ofstream("line" + std::to_string(i) + ".txt", std::ios::binary) << lines[i];
  ASSERT_EQ(std::system("for f in line*.txt; do espeak-ng -f \"$f\" -w \"$f.wav\" "
                        "2> /dev/null & done; wait"),
            0);
  std::vector<Spoken> spoken;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string wav = "line" + std::to_string(i) + ".txt.wav";
    ASSERT_TRUE(std::filesystem::exists(wav)) << line;
    const auto words = static_cast<std::size_t>(std::count(line.begin(), line.end(), ' ') + 1);
    spoken.push_back({words, std::filesystem::file_size(wav), line});
    // More than the 44-byte header and a tenth of a second of 22 kHz 16-bit sound.
    EXPECT_GT(spoken.back().bytes, 44u + 4410u) << line;
  }
  for (const Spoken& shorter : spoken) {
    for (const Spoken& longer : spoken) {
      if (longer.words >= 4 * shorter.words) {
        EXPECT_GT(longer.bytes, shorter.bytes) << shorter.line << " / " << longer.line;
      }
    }
  }
}

}  // namespace
}  // namespace ql
