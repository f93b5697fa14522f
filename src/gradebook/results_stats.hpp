#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "gradebook/results_export.hpp"

namespace ql {

// The runs of one grade band: the test's own (a band number and its range of percentages) or,
// for a test that grades in tenths, one of 0-9% ... 90-100%.
struct BandSummary {
  std::optional<int> band;  // the band number the player gives, for a test's own bands
  int from = 0, to = 0;     // percentages, both included
  int runs = 0;
};

struct QuestionSummary {
  int number = 0;
  std::string firstLine;  // from the test, when it was found
  int right = 0;
  int wrong = 0;
  int notReached = 0;   // takers who quit before it: counted apart, in neither share
  char mostChosen = 0;  // the wrong letter chosen most, 0 when none
  // The correlation of being right on it with the score on the rest of the test, over the
  // takers who answered it and at least one other question; nothing when it cannot be told
  // (fewer than two such takers, or all of them alike on it or on the rest).
  std::optional<double> discrimination;
  int Answered() const { return right + wrong; }
  // The share right of those who answered it, in whole percent, rounded; for Answered() > 0.
  int PercentRight() const { return (right * 100 + Answered() / 2) / Answered(); }
};

struct TestSummary {
  std::string title;
  std::string fileName;
  bool testFound = false;  // whether the test of its first record was found beside it
  std::vector<std::string> detailLabels;  // that test's, else empty
  int runs = 0;
  int takers = 0;   // different sets of details
  int average = 0;  // the mean percentage, rounded
  std::vector<BandSummary> bands;
  std::vector<QuestionSummary> questions;  // hardest first: the smallest share right
};

// What a class's results say about each test in them: how many runs and takers, how the scores
// spread, and how each question did. Rows are added one at a time, so results files of any
// length are summed holding only the tallies (and one fingerprint per taker).
class ResultsStats {
 public:
  void Add(const ResultsRow& row);

  // Per test, in the order the files first name it. What the test says (its question texts,
  // its bands, its detail labels) comes from the test of its first record.
  std::vector<TestSummary> Summaries() const;

  // The summaries as text: per test the runs, takers and average score, the runs in each band
  // with a bar, then each question, hardest first, with its share of right answers, its
  // discrimination, the wrong letter most chosen and how many quit before it.
  std::string Report() const;

 private:
  struct QuestionTally {
    int right = 0;
    int wrong = 0;
    int notReached = 0;
    std::array<int, 6> chosen{};  // the wrong answers by letter, A to F
    // Sums over the takers with a rest of the test: of being right (x), of the share right
    // on the rest (r), of r squared and of x times r.
    int pairs = 0;
    double sumX = 0, sumR = 0, sumRR = 0, sumXR = 0;
  };
  struct TestTally {
    std::string title;
    std::string fileName;
    bool testFound = false;
    std::vector<std::string> detailLabels;
    std::vector<std::string> questionLines;
    std::optional<std::vector<std::uint8_t>> thresholds;
    int runs = 0;
    long long percentageSum = 0;
    std::array<int, 101> percentages{};  // runs by percentage
    std::map<int, QuestionTally> questions;
    std::unordered_set<std::uint64_t> takers;
  };
  std::vector<TestTally> tests_;
};

// The "stats" command over results files and directories, as the results command reads them:
// the report on out, damaged records on err. Returns 0, or 1 when a file could not be read or
// held a damaged record (the others still count).
int StatsCommand(const std::vector<std::filesystem::path>& given, std::ostream& out,
                 std::ostream& err);

}  // namespace ql
