#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gradebook/results_export.hpp"

namespace ql {

// What a class's results say about each test in them: how many runs, how the scores spread,
// and which questions were hardest. Rows are added one at a time, so a results file of any
// length is summed holding only the tallies.
class ResultsStats {
 public:
  void Add(const ResultsRow& row);

  // Per test, in the order the file first names it: the runs and the average score, the runs in
  // each band of ten points (0-9% ... 90-100%), then each question with the share of wrong
  // answers among those who answered it, hardest first, and the wrong letter most chosen.
  // A question a taker quit before counts apart, as not reached.
  std::string Report() const;

 private:
  struct QuestionTally {
    int right = 0;
    int wrong = 0;
    int notReached = 0;
    std::array<int, 6> chosen{};  // the wrong answers by letter, A to F
  };
  struct TestTally {
    std::string title;
    std::string fileName;
    int runs = 0;
    long long percentageSum = 0;
    std::array<int, 10> bands{};
    std::map<int, QuestionTally> questions;
  };
  std::vector<TestTally> tests_;
};

// The "stats" command: the report of a results file on out, damaged records on err as the
// results command reports them. Returns 0, or 1 when the file could not be read or held a
// damaged record (the others still count).
int StatsCommand(const std::filesystem::path& resultsFile, std::ostream& out, std::ostream& err);

}  // namespace ql
