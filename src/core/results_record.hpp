#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/order.hpp"
#include "core/screen_texts.hpp"

namespace ql {

// What one run leaves for its results record and its printed report. Texts are
// code-page-437 bytes.
struct RunRecord {
  std::string title;  // the header's title
  int totalQuestions = 0;
  std::string testName;           // the test's base name as the user gave it
  std::uint16_t createdDate = 0;  // DOS packed date
  bool sequential = false;
  bool answerShown = false;
  bool retakeAllowed = false;
  std::vector<std::string> details;  // one line each
  std::vector<OrderEntry> wrong;     // the wrong entries, in order
  std::vector<int> right;            // question numbers of the right entries, in order
  std::optional<std::vector<std::string>> trailer;  // set when the test has a trailer

  int Attempted() const { return static_cast<int>(wrong.size() + right.size()); }
  int Wrong() const { return static_cast<int>(wrong.size()); }
  int PercentageRight() const { return Percentage(static_cast<int>(right.size()), Attempted()); }
};

struct RunContext;

// The record of the run in ctx: its test's header, options and trailer block (read from the
// test file, which is still open), the taker's details and the order list. testName is the
// test's base name as the user gave it.
RunRecord GatherRunRecord(RunContext& ctx, const std::string& testName);

// Splits entries 1 to questionsToTake into the record's wrong entries and right questions.
void SortAnswers(RunRecord& record, const OrderList& order, int questionsToTake,
                 const CorrectAnswerOf& correctAnswerOf);

// The result character of a wrong entry: "A" to "F" for answers 1 to 6, "X" for NotAnswered.
char ResultCharacter(std::uint8_t result);

// "year/MM/DD" of a DOS packed date, the year with all its digits.
std::string CreatedDateText(std::uint16_t dosDate);

// The record appended to the results file: code-page-437 lines ending in CR LF.
std::string FormatResultsRecord(const RunRecord& record, const ScreenTexts& texts);

// The layout the results file and the printed report share: DOS text lines and list items.

inline constexpr int kFileWrongPerLine = 9;
inline constexpr int kFileRightPerLine = 18;
inline constexpr int kReportWrongPerLine = 10;
inline constexpr int kReportRightPerLine = 19;

// The results file writes the test name in upper case and the details as they are; the report
// keeps the name as the user gave it and indents each detail by 10 blanks.
enum class HeadStyle { ResultsFile, Report };

// n right-aligned in width columns (wider when it has more digits).
std::string RightAligned(int n, int width);

// A wrong entry of the lists: its number in 4 columns, "(", its result character, ") ".
std::string WrongItem(const OrderEntry& entry);
// A right entry of the lists: its number in 4 columns.
std::string RightItem(int question);

// Builds DOS text: lines end in CR LF.
class ResultsLayout {
 public:
  void Text(std::string_view text) { out_ += text; }
  void EndLine() { out_ += "\r\n"; }
  void Line(std::string_view text) {
    Text(text);
    EndLine();
  }
  // The list items, perLine to a line: each full line is ended, then lineEnded is called; the
  // last, shorter line is left open.
  template <class Item, class Format, class LineEnded>
  void Items(const std::vector<Item>& items, int perLine, Format format, LineEnded lineEnded) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      Text(format(items[i]));
      if ((i + 1) % static_cast<std::size_t>(perLine) == 0) {
        EndLine();
        lineEnded();
      }
    }
  }
  // Lines 1 to 14: title, question count, file name, creation date, the three options, the
  // details and the score, each block followed by an empty line.
  void Head(const RunRecord& record, const ScreenTexts& texts, HeadStyle style);

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace ql
