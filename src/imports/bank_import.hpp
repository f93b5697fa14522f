#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/diagnostics.hpp"

namespace ql {

// What the imports of question banks (Aiken, GIFT) share: the check of the bank's characters,
// the wrapping of long lines and the test source they write.

// The bank's text ready for an import: UTF-8 without a byte order mark, every character one
// that code page 437 holds, tabs made blanks. A byte sequence that is no UTF-8 (a Latin-1 or
// Windows export) and a character the player cannot show are errors at their line and column;
// with `ascii` the usual typographic characters of word processors (curly quotes, dashes,
// ellipsis, no-break space) are replaced by their plain forms first, and each kind replaced is
// reported as a warning where it first occurs. Nothing when there were errors.
std::optional<std::string> CheckBankText(std::string_view bank, bool ascii, Diagnostics& findings);

// The same check a line at a time, for a bank read as a stream: Line gives the line ready for
// the import (its number from 1, without its line feed), Finish reports the replacements and
// says whether every character passed.
class BankText {
 public:
  BankText(bool ascii, Diagnostics& findings);
  std::string Line(std::uint32_t number, std::string_view bytes);
  bool Finish();

 private:
  struct Replaced {
    SourcePosition first;
    std::string to;
    std::size_t count = 0;
  };
  bool ascii_;
  Diagnostics& findings_;
  std::map<char32_t, Replaced> replaced_;
  bool refused_ = false;
};

// The longest line a bank may hold, in bytes: many times a question's whole text and answers,
// so that only a file that is no bank comes near it.
inline constexpr std::size_t kMaxBankLine = 64 * 1024;

// What reads the lines of a bank in one format into questions (Aiken, GIFT): each line in
// turn, its number from 1, then Finish gives the test source.
class BankReader {
 public:
  virtual ~BankReader() = default;
  virtual void Line(std::uint32_t number, std::string_view line) = 0;
  virtual std::string Finish(std::string_view title) = 0;
};
using BankReaderMaker = std::function<std::unique_ptr<BankReader>(Diagnostics& findings)>;

// Gives a bank held whole to the reader, a line at a time, and returns the source it makes.
std::string ReadWholeBank(BankReader& reader, std::string_view bank, std::string_view title);

// Imports the bank that `in` reads, one line at a time: no more than a line of the bank is
// held, and a line longer than kMaxBankLine ends the reading with an error. The source, empty
// when there were errors; nothing when the stream failed.
std::optional<std::string> ImportBankLines(std::istream& in, const BankReaderMaker& makeReader,
                                           bool ascii, std::string_view title,
                                           Diagnostics& findings);

// Blanks (and the CR of a CR LF line) at both ends.
std::string_view TrimBlanks(std::string_view s);

// Appends a line broken at blanks into pieces that fit the player's screen; continuation lines
// are indented by `indent` so that a wrapped choice still reads as one. A word longer than a
// line is cut.
void AppendWrapped(std::vector<std::string>& out, std::string_view line, std::size_t indent);

// How far continuation lines of a choice ("A. ...") are indented.
inline constexpr std::size_t kChoiceIndent = 3;

// One imported question: its text with the choices written in, as the screen shows it.
struct ImportedQuestion {
  std::uint32_t line = 0;  // where it starts in the bank
  std::vector<std::string> text;
  int choices = 0;
  char answer = 'A';
  std::vector<std::string> explanation;
};

// Keeps a question the reader has read, unless nothing will be written (the findings hold an
// error) or the test is full already: what a reader keeps stays small whatever the bank holds.
void KeepQuestion(std::vector<ImportedQuestion>& kept, ImportedQuestion question,
                  const Diagnostics& findings);

// The longest question a reader takes, in bytes of the bank: far more than a test's question
// holds, so that only a bank without the blank lines between questions comes near it.
inline constexpr std::size_t kMaxBankQuestion = 64 * 1024;

// The test source of the imported questions. It names the command that made it, and the test
// labels its answers, shows the correct answer and the results, and saves the results. A title
// longer than a test's is cut, with a warning. The source is checked as quorlin build checks
// it, and what the check finds is reported at the bank's line of the question it is about, so
// that a bank the import takes builds.
std::string ImportedSource(std::string_view command, std::string_view title,
                           std::span<const ImportedQuestion> questions, Diagnostics& findings);

}  // namespace ql
