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
};

struct DamagedRecord {
  std::int64_t line = 0;  // from 1
  std::string reason;
};

struct ResultsFileContents {
  std::vector<ResultsRow> rows;
  std::vector<DamagedRecord> damaged;
};

// The screen texts of the test a record names (NAME.QLT), when they can be had: with them a
// replaced label is cut off exactly. Nothing: the labels are recognised by their shape.
using TestTextsOf = std::function<const ScreenTexts*(std::string_view testFileName)>;

// Each row as it is read; false stops the reading (the output failed).
using RowSink = std::function<bool(const ResultsRow&)>;
using DamageSink = std::function<void(const DamagedRecord&)>;

// The records of a results file (code page 437, CR LF or LF line ends) read from in one at a
// time, in the order of the file: each row and each damaged record is handed on as soon as it
// is read, so a file of any length is read holding about one record. False when the stream
// failed before its end.
bool ReadResultsRecords(std::istream& in, const TestTextsOf& textsOf, const RowSink& onRow,
                        const DamageSink& onDamage);

// Every record of a results file's bytes.
ResultsFileContents ReadResultsRecords(std::string_view bytes, const TestTextsOf& textsOf = {});

// The screen texts of a test file (its replacements applied); nothing when it is missing or
// not a test file.
std::optional<ScreenTexts> ReadTestTexts(const std::filesystem::path& testFile);

// Rows as CSV (RFC 4180, a header line first) or as a JSON array.
std::string ResultsAsCsv(const std::vector<ResultsRow>& rows);
std::string ResultsAsJson(const std::vector<ResultsRow>& rows);

enum class ResultsFormat { kCsv, kJson };

// The "results" command: prints the rows of a results file on out and each damaged record on
// err as FILE:LINE: error: ..., each as it is read. Returns 0, or 1 when the file could not be
// read, held a damaged record (the others are printed all the same) or out failed (the
// reading then stops; the caller reports the lost output).
int ResultsCommand(const std::filesystem::path& resultsFile, ResultsFormat format,
                   std::ostream& out, std::ostream& err);

}  // namespace ql
