#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_texts.hpp"

namespace ql {

// Reading the records of a results file (.QLD) back, for a spreadsheet or a gradebook.
// Records are found by their shape, not by their wording, so a test that replaced the
// player's texts reads as well as one that kept them. Texts come out in UTF-8.

// The longest line a results file's record can hold is far shorter: a longer one is damage,
// skipped without being kept.
inline constexpr std::size_t kMaxResultsLineBytes = 4096;

struct TestFacts;

struct WrongAnswer {
  int question = 0;
  char answer = 'X';  // "A" to "F", "X" when the taker quit before the question
};

struct ResultsRow {
  std::int64_t line = 0;  // where the record starts in the file, from 1
  std::string title;
  std::string fileName;  // the test file, NAME.QLT
  std::string created;   // YYYY-MM-DD
  std::string presentation;
  std::string answerDisplay;
  std::string retake;
  std::vector<std::string> details;
  int attempted = 0;
  int incorrect = 0;
  int percentage = 0;
  std::vector<WrongAnswer> incorrectAnswers;
  std::vector<int> correctAnswers;
  // From the test that wrote the record, when it was found: what each detail is (UTF-8), and
  // each question's correct answer (1 to 6, by question number from 1). Empty otherwise.
  std::vector<std::string> detailLabels;
  std::vector<std::uint8_t> answerKey;
  // The results file the record was read from, as it was given; empty for bytes read alone.
  std::string resultsFile;
  // The test that wrote the record, when it was found; valid while the row is handed on.
  const TestFacts* test = nullptr;
};

struct DamagedRecord {
  std::int64_t line = 0;  // from 1
  std::string reason;
};

struct ResultsFileContents {
  std::vector<ResultsRow> rows;
  std::vector<DamagedRecord> damaged;
};

// What a results file does not say but the test that wrote a record does.
struct TestFacts {
  ScreenTexts texts;  // its replacements applied
  // The labels of the details the taker was asked for: the test's own, or "name" for the
  // player's name prompt.
  std::vector<std::string> detailLabels;
  std::vector<std::uint8_t> answerKey;  // each question's correct answer, 1 to 6
  // Each question's first line of text that is not blank (UTF-8), by question number from 1.
  std::vector<std::string> questionLines;
  // The grade thresholds of the test's own bands; nothing when it grades in tenths.
  std::optional<std::vector<std::uint8_t>> thresholds;
};

// The facts of the test a record names (NAME.QLT), when they can be had: with its texts a
// replaced label is cut off exactly. Nothing: the labels are recognised by their shape.
using TestFactsOf = std::function<const TestFacts*(std::string_view testFileName)>;

// Each row as it is read; false stops the reading (the output failed).
using RowSink = std::function<bool(const ResultsRow&)>;
using DamageSink = std::function<void(const DamagedRecord&)>;

// The records of a results file (code page 437, CR LF or LF line ends) read from in one at a
// time, in the order of the file: each row and each damaged record is handed on as soon as it
// is read, so a file of any length is read holding about one record. False when the stream
// failed before its end. Each row names resultsFile as the file it came from.
bool ReadResultsRecords(std::istream& in, const TestFactsOf& textsOf, const RowSink& onRow,
                        const DamageSink& onDamage, std::string_view resultsFile = {});

// Every record of a results file's bytes.
ResultsFileContents ReadResultsRecords(std::string_view bytes, const TestFactsOf& textsOf = {});

// The facts of a test file; nothing when it is missing or not a test file.
std::optional<TestFacts> ReadTestFacts(const std::filesystem::path& testFile);

// Rows as CSV (RFC 4180, a header line first) or as a JSON array.
std::string ResultsAsCsv(const std::vector<ResultsRow>& rows);
std::string ResultsAsJson(const std::vector<ResultsRow>& rows);

// kLong: CSV with one row per taker and question, for item analysis.
enum class ResultsFormat { kCsv, kJson, kLong };

// The "results" command over results files and directories (ListResultsFiles): prints the rows
// on out and each damaged record on err as FILE:LINE: error: ..., each as it is read. The
// detail columns are named after the first record's test (found beside its results file); a
// record of a test that labels them otherwise is named in a warning. Returns 0, or 1 when a
// file could not be read, held a damaged record (the others are printed all the same) or out
// failed (the reading then stops; the caller reports the lost output).
int ResultsCommand(const std::vector<std::filesystem::path>& given, ResultsFormat format,
                   std::ostream& out, std::ostream& err);

// Reads results files for a command, one after the other: each row to onRow as it is read,
// each damaged record reported on err. The tests the records name are looked for beside each
// file, each read once. Returns 0, or 1 as ResultsCommand does.
int ReadResultsFiles(const std::vector<std::filesystem::path>& files, std::ostream& err,
                     const RowSink& onRow);

}  // namespace ql
