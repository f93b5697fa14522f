#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gradebook/results_stats.hpp"

namespace ql {

// A class's results as one HTML page a teacher opens in any browser, from a USB stick in a room
// without internet: everything it shows is in the page itself (its style and its charts, as
// inline SVG with their figures in text a screen reader reads), and it prints on A4 and Letter
// with no chart cut across pages. Per test: the runs and takers, the scores in the test's own
// grade bands (or tenths), each question's share of right answers and its discrimination,
// hardest first, and a table of the takers with their details and scores.
class HtmlReport {
 public:
  void Add(const ResultsRow& row);
  // The page; files are the results files read, named at its top.
  std::string Page(const std::vector<std::string>& files) const;

  // One run in the takers table. The report keeps one per run (the statistics only tallies).
  struct Taker {
    std::vector<std::string> details;
    int percentage = 0;
    int right = 0;
    int attempted = 0;
    std::string resultsFile;
    std::int64_t line = 0;  // where its record starts there
  };

  // The first run of each test whose test file was not found beside its results file: its
  // questions show without their text.
  std::vector<std::pair<std::string, Taker>> TestsNotFound() const;

 private:
  ResultsStats stats_;
  std::map<std::pair<std::string, std::string>, std::vector<Taker>> takers_;  // by test
};

// The page of results files and directories, read as the results command reads them. A test
// not found beside its results file is named once on err. Returns 0, or 1 when a file could
// not be read or held a damaged record (the page is made all the same).
int ReportOfResultsFiles(const std::vector<std::filesystem::path>& given, std::ostream& err,
                         std::string& page);

}  // namespace ql
