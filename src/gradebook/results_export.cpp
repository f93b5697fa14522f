#include "gradebook/results_export.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <istream>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>

#include "core/decompress.hpp"
#include "core/order.hpp"
#include "core/results_record.hpp"
#include "core/test_file.hpp"
#include "core/test_records.hpp"
#include "gradebook/results_files.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "platform/input_file.hpp"
#include "platform/input_file_stream.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

// The lines of a results file as the reader needs them: read ahead from the stream and dropped
// once behind, so that a file of any size is read holding about one record. A line longer than
// any record line is reported at once and skipped unkept, so no file makes the reader hold
// more than a line's cap.
//
// A results file is text. A run of NUL bytes is left out of its line and reported: a power cut
// can leave one where a record was being appended, and the records after it still count. A
// run longer than any such ends the reading there, so that a device (/dev/zero) or a binary
// file named by mistake is done with at once, the records before it kept.
class LineWindow {
 public:
  LineWindow(std::istream& in, const DamageSink& onDamage) : in_(in), onDamage_(onDamage) {}

  // Whether the file has line i (from 0), read ahead to it.
  bool Has(std::size_t i) {
    while (i >= first_ + lines_.size() && !ended_)
      ReadLine();
    return i >= first_ && i < first_ + lines_.size();
  }

  // Line i, or an empty line past the end. A deque keeps the views valid while it grows.
  std::string_view operator[](std::size_t i) {
    return Has(i) ? std::string_view(lines_[i - first_]) : std::string_view();
  }

  // Whether line i was too long and stands in the window only as kSkipped.
  bool Skipped(std::size_t i) { return Has(i) && lines_[i - first_] == kSkipped; }

  void DropBefore(std::size_t i) {
    for (; first_ < i && !lines_.empty(); ++first_)
      lines_.pop_front();
  }

 private:
  // What stands for a skipped line: a line end, which no line read can hold, is no head, score,
  // list or empty line, so no record is read across it.
  static constexpr std::string_view kSkipped = "\n";
  static constexpr std::size_t kMaxNulRun = 64 * 1024;

  void ReadLine() {
    const auto number = static_cast<std::int64_t>(first_ + lines_.size() + 1);
    std::streambuf& in = *in_.rdbuf();
    constexpr int kEnd = std::char_traits<char>::eof();
    std::string line;
    bool any = false;  // a byte of the line was read
    bool tooLong = false;
    bool nulSaid = false;
    try {
      for (int c = in.sbumpc(); c != '\n'; c = in.sbumpc()) {
        if (c == kEnd) {
          ended_ = true;
          if (!any)
            return;
          break;
        }
        any = true;
        if (c == '\0') {
          std::size_t run = 1;
          for (; run <= kMaxNulRun && in.sgetc() == '\0'; ++run)
            in.sbumpc();
          if (run > kMaxNulRun) {
            onDamage_(
                {number, "more than " + std::to_string(kMaxNulRun) +
                             " NUL bytes in a row, so this is no text; the rest is not read"});
            ended_ = true;
            return;
          }
          if (!nulSaid)
            onDamage_({number, "NUL bytes, which are no text, left out"});
          nulSaid = true;
        } else if (line.size() < kMaxResultsLineBytes) {
          line += static_cast<char>(c);
        } else if (!tooLong) {
          // Said now: an endless line is never done.
          tooLong = true;
          onDamage_({number, "a line longer than " + std::to_string(kMaxResultsLineBytes) +
                                 " bytes, skipped"});
        }
      }
    } catch (const std::ios_base::failure&) {
      // A stream buffer reports a failure to read by throwing, as istream's own reads expect.
      in_.setstate(std::ios::badbit);
      ended_ = true;
      return;
    }
    if (tooLong) {
      lines_.emplace_back(kSkipped);
      return;
    }
    if (line.ends_with('\r'))
      line.pop_back();
    lines_.push_back(std::move(line));
  }

  std::istream& in_;
  const DamageSink& onDamage_;
  std::deque<std::string> lines_;
  std::size_t first_ = 0;  // the number of lines_.front()
  bool ended_ = false;
};

// A count or a question number: decimal digits only, and small enough for an int. A sign or
// a number beyond that is damage, not a value to wrap or take.
std::optional<int> Number(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc() || at != end)
    return std::nullopt;
  return value;
}

// The word after the line's last blank: the value of "label value" lines, whatever the label.
std::optional<std::string_view> LastWord(std::string_view line) {
  const std::size_t blank = line.rfind(' ');
  if (blank == std::string_view::npos || blank + 1 == line.size())
    return std::nullopt;
  return line.substr(blank + 1);
}

std::optional<int> TrailingNumber(std::string_view line) {
  const auto word = LastWord(line);
  return word ? Number(*word) : std::nullopt;
}

// "label" + " " + the percentage right-aligned in 3 columns + "%".
std::optional<int> TrailingPercentage(std::string_view line) {
  if (line.size() < 5 || !line.ends_with('%'))
    return std::nullopt;
  std::string_view field = line.substr(line.size() - 4, 3);
  if (line[line.size() - 5] != ' ')
    return std::nullopt;
  while (!field.empty() && field.front() == ' ')
    field.remove_prefix(1);
  return Number(field);
}

// "year/MM/DD" as "year-MM-DD".
std::optional<std::string> TrailingDate(std::string_view line) {
  const auto word = LastWord(line);
  if (!word || word->size() < 10)
    return std::nullopt;
  const std::string_view date = *word;
  const std::size_t n = date.size();
  if (date[n - 6] != '/' || date[n - 3] != '/')
    return std::nullopt;
  if (!Number(date.substr(0, n - 6)) || !Number(date.substr(n - 5, 2)) ||
      !Number(date.substr(n - 2, 2)))
    return std::nullopt;
  std::string iso(date);
  iso[n - 6] = iso[n - 3] = '-';
  return iso;
}

// The value of a line written as label + " " + value. With the player's own label it is
// exact; a replaced label is taken to end at the first ": " or "= " (as the player's own do),
// and a line with neither is kept whole.
std::string_view ValueAfterLabel(std::string_view line, std::string_view ownLabel) {
  if (line.size() > ownLabel.size() && line.starts_with(ownLabel) && line[ownLabel.size()] == ' ')
    return line.substr(ownLabel.size() + 1);
  for (const std::string_view end : {": ", "= "}) {
    const std::size_t at = line.find(end);
    if (at != std::string_view::npos)
      return line.substr(at + end.size());
  }
  return line;
}

std::string Utf8(std::string_view cp437) {
  return Cp437TextToUtf8(cp437);
}

// The head of a record: title, question count, test file, date, three options, an empty line.
constexpr std::size_t kHeadLines = 8;
constexpr int kMaxDetails = 5;

// Where a search for the next record head ended.
struct HeadSearch {
  std::size_t head = 0;                  // the head's line, or the end of the file
  std::optional<std::size_t> firstText;  // the first line passed that is not empty
  bool holdsScore = false;               // whether the lines passed hold score lines
};

class RecordReader {
 public:
  RecordReader(LineWindow& lines, const TestFactsOf& textsOf, std::string_view resultsFile)
      : lines_(lines), textsOf_(textsOf), resultsFile_(resultsFile) {}

  bool IsHead(std::size_t i) {
    if (!lines_.Has(i + kHeadLines - 1))
      return false;
    const std::string_view file = lines_[i + 2];
    return !lines_[i].empty() && TrailingNumber(lines_[i + 1]) && LastWord(file) &&
           file.ends_with(".QLT") && TrailingDate(lines_[i + 3]) && lines_[i + 7].empty();
  }

  // The next head from `from` on. The lines passed are dropped as it goes; whether they hold
  // the score lines of a record is looked at on the way (score lines need the four lines
  // before a head, so they are judged four lines behind it).
  HeadSearch NextHead(std::size_t from) {
    HeadSearch search;
    ResultsRow scratch;
    for (std::size_t p = from;; ++p) {
      if (p >= from + 5 && !search.holdsScore && IsScore(p - 4, scratch))
        search.holdsScore = true;
      lines_.DropBefore(p >= 5 ? p - 5 : 0);
      if (!lines_.Has(p) || IsHead(p)) {
        search.head = p;
        return search;
      }
      // A skipped line was reported when it was read.
      if (!search.firstText && !lines_[p].empty() && !lines_.Skipped(p))
        search.firstText = p;
    }
  }

  // Reads the record whose head is at i; on success `end` is the line after its lists.
  std::optional<ResultsRow> Read(std::size_t i, std::size_t& end, std::string& reason) {
    ResultsRow row;
    row.line = static_cast<std::int64_t>(i + 1);
    const std::string_view fileLine = lines_[i + 2];
    const TestFacts* known = textsOf_ ? textsOf_(*LastWord(fileLine)) : nullptr;
    // A record whose test is not found beside the results file is read in the player's own
    // wording.
    const ScreenTexts& texts = known != nullptr ? known->texts : DefaultScreenTexts();
    if (known != nullptr) {
      row.detailLabels = known->detailLabels;
      row.answerKey = known->answerKey;
    }
    row.test = known;
    row.resultsFile = resultsFile_;
    row.title = Utf8(ValueAfterLabel(lines_[i], texts[txtTestTitle]));
    // A label not known leaves the last word, which is the name unless the name has blanks.
    row.fileName = Utf8(fileLine.starts_with(texts[txtFilename] + " ")
                            ? fileLine.substr(texts[txtFilename].size() + 1)
                            : *LastWord(fileLine));
    row.created = *TrailingDate(lines_[i + 3]);
    row.presentation = Utf8(lines_[i + 4]);
    row.answerDisplay = Utf8(lines_[i + 5]);
    row.retake = Utf8(lines_[i + 6]);

    const std::size_t details = i + kHeadLines;
    std::optional<std::size_t> score;
    for (int d = 0; d <= kMaxDetails && !score; ++d)
      if (IsScore(details + static_cast<std::size_t>(d) + 1, row))
        score = details + static_cast<std::size_t>(d) + 1;
    if (!score) {
      reason = "no score lines after the details";
      return std::nullopt;
    }
    for (std::size_t k = details; k + 1 < *score; ++k)
      row.details.push_back(Utf8(lines_[k]));

    std::size_t at = *score + 4;
    if (!ReadWrongList(at, row, reason) || !ReadRightList(at, row, reason))
      return std::nullopt;
    for (std::size_t k = i; k < at; ++k)
      if (lines_.Skipped(k)) {
        reason = "its line " + std::to_string(k + 1) + " is too long to read";
        return std::nullopt;
      }
    end = at;
    return row;
  }

 private:
  // The empty line, the attempted, incorrect and percentage lines, and an empty line, from a - 1;
  // the percentage must be the one the counts give.
  bool IsScore(std::size_t a, ResultsRow& row) {
    if (!lines_.Has(a + 3) || !lines_[a - 1].empty() || !lines_[a + 3].empty())
      return false;
    const auto attempted = TrailingNumber(lines_[a]);
    const auto wrong = TrailingNumber(lines_[a + 1]);
    const auto percentage = TrailingPercentage(lines_[a + 2]);
    // Both counts are at least 0, so the right count below cannot overflow.
    if (!attempted || !wrong || !percentage || *wrong > *attempted ||
        Percentage(*attempted - *wrong, *attempted) != *percentage)
      return false;
    row.attempted = *attempted;
    row.incorrect = *wrong;
    row.percentage = *percentage;
    return true;
  }

  bool Empty(std::size_t at) { return lines_.Has(at) && lines_[at].empty(); }

  // A list of count items, perLine to a line after its label line, then its empty lines: one
  // after a shorter last line, two after a full one or when there is no list. parseLine gives
  // the items of a line, or -1 with the reason when it is not a list line.
  template <class ParseLine>
  bool ReadList(std::size_t& at, int count, int perLine, ParseLine parseLine, std::string& reason) {
    if (count > 0) {
      ++at;  // the label
      for (int left = count; left > 0; left -= perLine) {
        const int want = std::min(left, perLine);
        std::string why;
        if (!lines_.Has(at) || parseLine(lines_[at], why) != want) {
          reason = "list line " + std::to_string(at + 1) +
                   (why.empty() ? " does not hold " + std::to_string(want) + " items" : why);
          return false;
        }
        ++at;
      }
    }
    const int empties = count > 0 && count % perLine != 0 ? 1 : 2;
    for (int k = 0; k < empties; ++k, ++at)
      if (!Empty(at)) {
        reason = "the record ends early";
        return false;
      }
    return true;
  }

  // A question number of a list, or nothing with the reason.
  static std::optional<int> QuestionNumber(std::string_view digits, std::string& why) {
    const auto number = Number(digits);
    if (!number)
      why = ": " + std::string(digits) + " is no question number";
    return number;
  }

  bool ReadWrongList(std::size_t& at, ResultsRow& row, std::string& reason) {
    return ReadList(
        at, row.incorrect, kFileWrongPerLine,
        [&](std::string_view line, std::string& why) {
          int items = 0;
          // Each item: the number right-aligned in 4 columns, "(", a character, ") ".
          while (!line.empty()) {
            const std::size_t start = line.find_first_not_of(' ');
            if (start == std::string_view::npos)
              return -1;
            std::size_t open = start;
            while (open < line.size() && line[open] >= '0' && line[open] <= '9')
              ++open;
            if (open == start || open + 4 > line.size() || line[open] != '(' ||
                line[open + 2] != ')' || line[open + 3] != ' ')
              return -1;
            const auto question = QuestionNumber(line.substr(start, open - start), why);
            if (!question)
              return -1;
            row.incorrectAnswers.push_back({*question, line[open + 1]});
            line.remove_prefix(open + 4);
            ++items;
          }
          return items;
        },
        reason);
  }

  bool ReadRightList(std::size_t& at, ResultsRow& row, std::string& reason) {
    return ReadList(
        at, row.attempted - row.incorrect, kFileRightPerLine,
        [&](std::string_view line, std::string& why) {
          int items = 0;
          // Each number right-aligned in 4 columns.
          for (; !line.empty(); line.remove_prefix(std::min<std::size_t>(4, line.size()))) {
            std::string_view field = line.substr(0, 4);
            while (!field.empty() && field.front() == ' ')
              field.remove_prefix(1);
            const auto number = QuestionNumber(field, why);
            if (!number)
              return -1;
            row.correctAnswers.push_back(*number);
            ++items;
          }
          return items;
        },
        reason);
  }

  LineWindow& lines_;
  const TestFactsOf& textsOf_;
  std::string_view resultsFile_;
};

}  // namespace

bool ReadResultsRecords(std::istream& in, const TestFactsOf& textsOf, const RowSink& onRow,
                        const DamageSink& onDamage, std::string_view resultsFile) {
  LineWindow lines(in, onDamage);
  RecordReader reader(lines, textsOf, resultsFile);
  const auto lineNumber = [](std::size_t index) { return static_cast<std::int64_t>(index + 1); };

  const HeadSearch first = reader.NextHead(0);
  if (first.firstText)
    onDamage({lineNumber(*first.firstText), "lines outside any record"});
  std::size_t at = first.head;
  while (lines.Has(at)) {
    std::size_t end = at;
    std::string reason;
    if (const auto row = reader.Read(at, end, reason)) {
      if (!onRow(*row))
        return true;
      const HeadSearch next = reader.NextHead(end);  // what lies between is the record's trailer
      if (next.holdsScore)  // ... unless it holds a record that lost its head
        onDamage({lineNumber(*next.firstText), "damaged record: its head cannot be read"});
      at = next.head;
    } else {
      onDamage({lineNumber(at), "damaged record: " + reason});
      at = reader.NextHead(at + 1).head;
    }
  }
  return !in.bad();
}

ResultsFileContents ReadResultsRecords(std::string_view bytes, const TestFactsOf& textsOf) {
  std::istringstream in{std::string(bytes)};
  ResultsFileContents contents;
  ReadResultsRecords(
      in, textsOf,
      [&](const ResultsRow& row) {
        contents.rows.push_back(row);
        return true;
      },
      [&](const DamagedRecord& damaged) { contents.damaged.push_back(damaged); });
  return contents;
}

namespace {

std::string IncorrectText(const ResultsRow& row) {
  std::string text;
  for (const WrongAnswer& w : row.incorrectAnswers)
    text += (text.empty() ? "" : " ") + std::to_string(w.question) + "(" + w.answer + ")";
  return text;
}

std::string CorrectText(const ResultsRow& row) {
  std::string text;
  for (int q : row.correctAnswers)
    text += (text.empty() ? "" : " ") + std::to_string(q);
  return text;
}

// A text that a spreadsheet would take for a formula when it opens the file: what a taker
// types as a name ("=HYPERLINK(...)") must stay text on the teacher's machine.
bool LooksLikeFormula(std::string_view field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos;
}

std::string CsvField(const std::string& field) {
  const bool formula = LooksLikeFormula(field);
  if (!formula && field.find_first_of(",\"\r\n") == std::string::npos)
    return field;
  // A leading apostrophe is the spreadsheets' own mark of a text cell.
  std::string quoted = formula ? "\"'" : "\"";
  for (char c : field)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A JSON string of the text, valid whatever its bytes: a host's path (the results file as
// given) need not be UTF-8.
std::string JsonString(std::string_view raw) {
  const std::string text = ValidUtf8(raw);
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The names of the detail columns: the labels of the test, where it gave them.
std::vector<std::string> DetailColumns(const std::vector<std::string>& labels) {
  std::vector<std::string> columns;
  for (std::size_t d = 0; d < kMaxDetails; ++d)
    columns.push_back(d < labels.size() && !labels[d].empty() ? labels[d]
                                                              : "detail_" + std::to_string(d + 1));
  return columns;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string csv;
  for (std::size_t f = 0; f < fields.size(); ++f)
    csv += (f == 0 ? "" : ",") + CsvField(fields[f]);
  return csv + "\r\n";
}

// The row's details, one a column, as many as there are columns.
void AddDetails(std::vector<std::string>& fields, const ResultsRow& row) {
  for (std::size_t d = 0; d < kMaxDetails; ++d)
    fields.push_back(d < row.details.size() ? row.details[d] : "");
}

std::string CsvHeader(const std::vector<std::string>& detailColumns) {
  std::vector<std::string> fields = {"title",        "file",           "created",
                                     "presentation", "answer_display", "retake"};
  fields.insert(fields.end(), detailColumns.begin(), detailColumns.end());
  for (const char* name : {"attempted", "incorrect", "percentage", "incorrect_answers",
                           "correct_answers", "results_file"})
    fields.push_back(name);
  return CsvLine(fields);
}

std::string CsvRow(const ResultsRow& row) {
  std::vector<std::string> fields = {row.title,        row.fileName,      row.created,
                                     row.presentation, row.answerDisplay, row.retake};
  AddDetails(fields, row);
  fields.push_back(std::to_string(row.attempted));
  fields.push_back(std::to_string(row.incorrect));
  fields.push_back(std::to_string(row.percentage));
  fields.push_back(IncorrectText(row));
  fields.push_back(CorrectText(row));
  fields.push_back(row.resultsFile);
  return CsvLine(fields);
}

std::string LongHeader(const std::vector<std::string>& detailColumns) {
  std::vector<std::string> fields = {"title", "file"};
  fields.insert(fields.end(), detailColumns.begin(), detailColumns.end());
  for (const char* name : {"question", "answer", "result", "results_file"})
    fields.push_back(name);
  return CsvLine(fields);
}

// One line per question the taker met, in question order: the letter chosen and whether it
// was right. A right answer's letter is the test's correct one, known only when the test was
// found; a question the taker quit before has no letter.
std::string LongRows(const ResultsRow& row) {
  std::vector<std::pair<int, std::pair<std::string, const char*>>> answers;
  for (const WrongAnswer& w : row.incorrectAnswers)
    answers.push_back({w.question, w.answer == 'X' ? std::pair{std::string(), "not reached"}
                                                   : std::pair{std::string(1, w.answer), "wrong"}});
  for (const int q : row.correctAnswers) {
    const bool known = q >= 1 && static_cast<std::size_t>(q) <= row.answerKey.size() &&
                       row.answerKey[q - 1] >= 1 && row.answerKey[q - 1] <= 26;
    answers.push_back(
        {q,
         {known ? std::string(1, static_cast<char>('A' + row.answerKey[q - 1] - 1)) : "",
          "right"}});
  }
  std::stable_sort(answers.begin(), answers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string csv;
  for (const auto& [question, answer] : answers) {
    std::vector<std::string> fields = {row.title, row.fileName};
    AddDetails(fields, row);
    fields.push_back(std::to_string(question));
    fields.push_back(answer.first);
    fields.push_back(answer.second);
    fields.push_back(row.resultsFile);
    csv += CsvLine(fields);
  }
  return csv;
}

std::string JsonObject(const ResultsRow& row) {
  std::ostringstream json;
  json << "  {\"title\": " << JsonString(row.title) << ", \"file\": " << JsonString(row.fileName)
       << ", \"created\": " << JsonString(row.created)
       << ", \"presentation\": " << JsonString(row.presentation)
       << ", \"answer_display\": " << JsonString(row.answerDisplay)
       << ", \"retake\": " << JsonString(row.retake) << ", \"details\": [";
  for (std::size_t d = 0; d < row.details.size(); ++d)
    json << (d == 0 ? "" : ", ") << JsonString(row.details[d]);
  json << "], \"detail_labels\": [";
  for (std::size_t d = 0; d < row.detailLabels.size(); ++d)
    json << (d == 0 ? "" : ", ") << JsonString(row.detailLabels[d]);
  json << "], \"attempted\": " << row.attempted << ", \"incorrect\": " << row.incorrect
       << ", \"percentage\": " << row.percentage << ", \"incorrect_answers\": [";
  for (std::size_t w = 0; w < row.incorrectAnswers.size(); ++w)
    json << (w == 0 ? "" : ", ") << "{\"question\": " << row.incorrectAnswers[w].question
         << ", \"answer\": " << JsonString(std::string(1, row.incorrectAnswers[w].answer)) << "}";
  json << "], \"correct_answers\": [";
  for (std::size_t c = 0; c < row.correctAnswers.size(); ++c)
    json << (c == 0 ? "" : ", ") << row.correctAnswers[c];
  json << "], \"results_file\": " << JsonString(row.resultsFile) << "}";
  return json.str();
}

// The output of the results command, one row at a time: CSV under its header line, or the
// objects of a JSON array. The CSV header waits for the first row, whose test names the
// detail columns.
class RowPrinter {
 public:
  RowPrinter(ResultsFormat format, std::ostream& out) : format_(format), out_(out) {
    if (format_ == ResultsFormat::kJson)
      out_ << "[";
  }
  // Whether the row was written; false once the output fails.
  bool Row(const ResultsRow& row) {
    if (format_ == ResultsFormat::kJson) {
      out_ << (rows_ == 0 ? "\n" : ",\n") << JsonObject(row);
    } else {
      Header(row.detailLabels);
      out_ << (format_ == ResultsFormat::kLong ? LongRows(row) : CsvRow(row));
    }
    ++rows_;
    return static_cast<bool>(out_);
  }
  void Finish() {
    if (format_ == ResultsFormat::kJson)
      out_ << (rows_ == 0 ? "]\n" : "\n]\n");
    else
      Header({});
  }
  // The labels the detail columns were named after; nothing before the first row.
  const std::optional<std::vector<std::string>>& Labels() const { return labels_; }

 private:
  void Header(const std::vector<std::string>& labels) {
    if (labels_ || format_ == ResultsFormat::kJson)
      return;
    labels_ = labels;
    const std::vector<std::string> columns = DetailColumns(labels);
    out_ << (format_ == ResultsFormat::kLong ? LongHeader(columns) : CsvHeader(columns));
  }

  ResultsFormat format_;
  std::ostream& out_;
  std::size_t rows_ = 0;
  std::optional<std::vector<std::string>> labels_;
};

std::string RowsAs(ResultsFormat format, const std::vector<ResultsRow>& rows) {
  std::ostringstream out;
  RowPrinter printer(format, out);
  for (const ResultsRow& row : rows)
    printer.Row(row);
  printer.Finish();
  return out.str();
}

}  // namespace

std::string ResultsAsCsv(const std::vector<ResultsRow>& rows) {
  return RowsAs(ResultsFormat::kCsv, rows);
}

std::string ResultsAsJson(const std::vector<ResultsRow>& rows) {
  return RowsAs(ResultsFormat::kJson, rows);
}

namespace {

// The bytes of a test file; nothing when it cannot be read, is no regular file (a directory,
// a FIFO that would never end) or is larger than any test.
std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
  int error = 0;
  std::optional<InputFile> file = InputFile::Open(path.string(), error);
  if (!file || file->FileKind() != InputFile::Kind::kRegular)
    return std::nullopt;
  return file->ReadAll(kMaxTestFileBytes, error);
}

}  // namespace

namespace {

// Decompresses a text block of a test file into the player's line slots, cut as the player
// cuts it; nothing when the block lies outside the file.
std::uint16_t DecompressBlock(std::span<const std::uint8_t> bytes, const TextBlockRef& block,
                              const NibbleTable& nibbles, TextLinesBuffer& lines) {
  std::uint16_t lineCount = 0;
  lines.fill(0);
  if (block.position < 0 || static_cast<std::size_t>(block.position) > bytes.size())
    return lineCount;
  const std::size_t length = std::min<std::size_t>(
      {block.length, kMaxBlockBytes, bytes.size() - static_cast<std::size_t>(block.position)});
  Decompress(lines, lineCount, bytes.subspan(static_cast<std::size_t>(block.position), length),
             nibbles);
  return lineCount;
}

// The first line of a text block that is not blank, without its outer blanks, in UTF-8.
std::string FirstTextLine(std::span<const std::uint8_t> bytes, const TextBlockRef& block,
                          const NibbleTable& nibbles, TextLinesBuffer& lines) {
  const std::uint16_t count = DecompressBlock(bytes, block, nibbles, lines);
  for (int k = 1; k <= count; ++k) {
    const std::string_view line = StripLeading(StripTrailing(TextLine(lines, k)));
    if (!line.empty())
      return Utf8(line);
  }
  return {};
}

}  // namespace

std::optional<TestFacts> ReadTestFacts(const std::filesystem::path& testFile) {
  const std::optional<std::string> read = ReadBytes(testFile);
  if (!read)
    return std::nullopt;
  const std::string& text = *read;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  if (bytes.size() < kHeaderSize || !HasTestMagic(bytes))
    return std::nullopt;
  const TestHeader header = DecodeTestHeader(bytes.first<kHeaderSize>());
  TestFacts facts{DefaultScreenTexts(), {}, {}, {}, {}};
  TextLinesBuffer lines{};
  if (IsBitSet(header.options, TestOption::CustomTexts)) {
    const std::uint16_t count =
        DecompressBlock(bytes, header.customTexts, header.nibbleTable, lines);
    ApplyCustomTexts(facts.texts, lines, count);
  }
  if (IsBitSet(header.options, TestOption::CustomDetails)) {
    const std::uint16_t count =
        DecompressBlock(bytes, header.detailLabels, header.nibbleTable, lines);
    for (int k = 0; k < std::min<int>(count, kMaxDetails); ++k) {
      const std::string_view label = TextLine(lines, k + 1);
      facts.detailLabels.push_back(Utf8(StripTrailing(label)));
    }
  } else {
    facts.detailLabels = {"name"};
  }
  // The player reads no more questions than its table holds.
  const std::size_t questions = std::min<std::size_t>(header.questionCount, kMaxQuestions);
  for (std::size_t q = 0; q < questions; ++q) {
    const std::size_t at =
        static_cast<std::size_t>(std::max(header.questionsPos, 0)) + q * kQuestionRecordSize;
    if (at + kQuestionRecordSize > bytes.size())
      break;
    const QuestionRecord question =
        DecodeQuestionRecord(bytes.subspan(at).first<kQuestionRecordSize>());
    facts.answerKey.push_back(question.correctAnswer);
    facts.questionLines.push_back(FirstTextLine(bytes, question.text, header.nibbleTable, lines));
  }
  if (header.hasThresholds == 1) {
    const std::uint16_t count =
        DecompressBlock(bytes, header.thresholds, header.nibbleTable, lines);
    const GradeThresholds read = ParseThresholds(lines, count);
    facts.thresholds.emplace(read.Used().begin(), read.Used().end());
  }
  return facts;
}

int ReadResultsFiles(const std::vector<std::filesystem::path>& files, std::ostream& err,
                     const RowSink& onRow) {
  // The tests that wrote the records, looked for beside each results file, each read once.
  std::map<std::pair<std::string, std::string>, std::optional<TestFacts>, std::less<>> tests;
  bool failed = false;
  for (const std::filesystem::path& resultsFile : files) {
    // A name goes to the terminal shown, never obeyed; the rows keep its bytes.
    const std::string shownName = PrintableText(resultsFile.string());
    int error = 0;
    std::optional<InputFile> file = InputFile::Open(resultsFile.string(), error);
    if (!file || file->FileKind() == InputFile::Kind::kDirectory) {
      err << shownName << ": error: cannot read the results file\n";
      failed = true;
      continue;
    }
    InputFileBuffer buffer(*file);
    std::istream in(&buffer);
    const std::string directory = resultsFile.parent_path().string();
    const auto factsOf = [&](std::string_view testFileName) -> const TestFacts* {
      if (testFileName.find_first_of("/\\") != std::string_view::npos)
        return nullptr;
      auto [at, added] = tests.try_emplace({directory, std::string(testFileName)});
      if (added)
        at->second = ReadTestFacts(HostPathIn(directory, at->first.second));
      return at->second ? &*at->second : nullptr;
    };
    bool stopped = false;
    const bool read = ReadResultsRecords(
        in, factsOf,
        [&](const ResultsRow& row) {
          stopped = !onRow(row);
          return !stopped;
        },
        [&](const DamagedRecord& record) {
          failed = true;
          err << shownName << ":" << record.line << ": error: " << PrintableText(record.reason)
              << "\n";
        },
        resultsFile.string());
    if (!read) {
      err << shownName << ": error: the results file could not be read to its end\n";
      failed = true;
    }
    if (stopped)
      return 1;
  }
  return failed ? 1 : 0;
}

int ResultsCommand(const std::vector<std::filesystem::path>& given, ResultsFormat format,
                   std::ostream& out, std::ostream& err) {
  const ResultsFileList list = ListResultsFiles(given, err);
  RowPrinter printer(format, out);
  std::vector<std::string> warned;  // the tests already named for labelling details otherwise
  bool keyMissed = false;           // a right answer's letter was left empty
  const int status = ReadResultsFiles(list.files, err, [&](const ResultsRow& row) {
    // Empty letters would pass for a taker's blanks; once is enough to say why.
    if (format == ResultsFormat::kLong && !keyMissed && row.answerKey.empty() &&
        !row.correctAnswers.empty()) {
      keyMissed = true;
      err << PrintableText(row.resultsFile) << ":" << row.line
          << ": warning: " << PrintableText(row.fileName)
          << " is not beside the results file, so the letters of right answers are left empty\n";
    }
    const auto& labels = printer.Labels();
    if (labels && !row.detailLabels.empty() && row.detailLabels != *labels &&
        std::find(warned.begin(), warned.end(), row.fileName) == warned.end()) {
      warned.push_back(row.fileName);
      err << PrintableText(row.resultsFile) << ":" << row.line
          << ": warning: " << PrintableText(row.fileName)
          << " labels its details otherwise; the columns carry the labels of the first record's "
             "test\n";
    }
    return printer.Row(row);
  });
  printer.Finish();
  return status == 0 && !list.failed && out ? 0 : 1;
}

}  // namespace ql
