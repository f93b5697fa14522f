#include "gradebook/results_stats.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "gradebook/results_files.hpp"
#include "platform/cp437.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

constexpr int kBarWidth = 40;

// One taker: the same details, in the same order, are the same taker.
std::uint64_t TakerKey(const ResultsRow& row) {
  std::string joined;
  for (const std::string& detail : row.details)
    joined += detail + '\x1F';
  return std::hash<std::string>{}(joined);
}

// The bands a test grades in: a percentage is in band k when k of its thresholds lie below it,
// so band k runs from just above the k-th smallest threshold up to the next one. A band that
// no percentage can reach (two equal thresholds, or one above 100) is left out.
std::vector<BandSummary> BandsOf(const std::optional<std::vector<std::uint8_t>>& thresholds) {
  std::vector<BandSummary> bands;
  if (!thresholds) {
    for (int tenth = 0; tenth < 10; ++tenth)
      bands.push_back({std::nullopt, tenth * 10, tenth == 9 ? 100 : tenth * 10 + 9, 0});
    return bands;
  }
  std::vector<int> sorted(thresholds->begin(), thresholds->end());
  std::sort(sorted.begin(), sorted.end());
  const int count = static_cast<int>(sorted.size());
  for (int k = 0; k <= count; ++k) {
    const int from = k == 0 ? 0 : sorted[static_cast<std::size_t>(k - 1)] + 1;
    const int to = k == count ? 100 : std::min(sorted[static_cast<std::size_t>(k)], 100);
    if (from <= to)
      bands.push_back({k, from, to, 0});
  }
  return bands;
}

std::optional<double> Correlation(int n, double sumX, double sumR, double sumRR, double sumXR) {
  if (n < 2)
    return std::nullopt;
  const double meanX = sumX / n;
  const double meanR = sumR / n;
  const double varX = meanX - meanX * meanX;  // x is 0 or 1, so x squared is x
  const double varR = sumRR / n - meanR * meanR;
  constexpr double kAlike = 1e-12;
  if (varX < kAlike || varR < kAlike)
    return std::nullopt;
  return std::clamp((sumXR / n - meanX * meanR) / std::sqrt(varX * varR), -1.0, 1.0);
}

std::string TwoDecimals(double value) {
  char text[16];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::string BandLabel(const BandSummary& band) {
  const std::string range = std::to_string(band.from) + "-" + std::to_string(band.to) + "%";
  return band.band ? "band " + std::to_string(*band.band) + ": " + range : range;
}

}  // namespace

void ResultsStats::Add(const ResultsRow& row) {
  auto test = std::find_if(tests_.begin(), tests_.end(), [&](const TestTally& t) {
    return t.fileName == row.fileName && t.title == row.title;
  });
  if (test == tests_.end()) {
    test = tests_.insert(tests_.end(), TestTally{});
    test->title = row.title;
    test->fileName = row.fileName;
    if (row.test != nullptr) {
      test->testFound = true;
      test->detailLabels = row.test->detailLabels;
      test->questionLines = row.test->questionLines;
      test->thresholds = row.test->thresholds;
    }
  }
  const int percentage = std::clamp(row.percentage, 0, 100);
  ++test->runs;
  test->percentageSum += percentage;
  ++test->percentages[static_cast<std::size_t>(percentage)];
  test->takers.insert(TakerKey(row));

  // Being right on a question against the share right on the rest of the run: only a run of
  // more than one question has a rest.
  const int rightCount = std::max(row.attempted - row.incorrect, 0);
  const auto pair = [&](QuestionTally& q, int x) {
    if (row.attempted < 2)
      return;
    const double rest = static_cast<double>(rightCount - x) / (row.attempted - 1);
    ++q.pairs;
    q.sumX += x;
    q.sumR += rest;
    q.sumRR += rest * rest;
    q.sumXR += x * rest;
  };
  for (const WrongAnswer& w : row.incorrectAnswers) {
    QuestionTally& q = test->questions[w.question];
    if (w.answer == 'X') {
      ++q.notReached;
      continue;
    }
    ++q.wrong;  // a letter past F is still the taker's wrong answer
    if (w.answer >= 'A' && w.answer <= 'F')
      ++q.chosen[static_cast<std::size_t>(w.answer - 'A')];
    pair(q, 0);
  }
  for (const int question : row.correctAnswers) {
    QuestionTally& q = test->questions[question];
    ++q.right;
    pair(q, 1);
  }
}

std::vector<TestSummary> ResultsStats::Summaries() const {
  std::vector<TestSummary> summaries;
  for (const TestTally& test : tests_) {
    TestSummary& s = summaries.emplace_back();
    s.title = test.title;
    s.fileName = test.fileName;
    s.testFound = test.testFound;
    s.detailLabels = test.detailLabels;
    s.runs = test.runs;
    s.takers = static_cast<int>(test.takers.size());
    s.average = static_cast<int>((test.percentageSum + test.runs / 2) / test.runs);
    s.bands = BandsOf(test.thresholds);
    for (BandSummary& band : s.bands)
      for (int p = band.from; p <= band.to; ++p)
        band.runs += test.percentages[static_cast<std::size_t>(p)];

    for (const auto& [number, tally] : test.questions) {
      QuestionSummary& q = s.questions.emplace_back();
      q.number = number;
      if (number >= 1 && static_cast<std::size_t>(number) <= test.questionLines.size())
        q.firstLine = test.questionLines[static_cast<std::size_t>(number - 1)];
      q.right = tally.right;
      q.wrong = tally.wrong;
      q.notReached = tally.notReached;
      const auto chosen = std::max_element(tally.chosen.begin(), tally.chosen.end());
      if (*chosen > 0)
        q.mostChosen = static_cast<char>('A' + (chosen - tally.chosen.begin()));
      q.discrimination = Correlation(tally.pairs, tally.sumX, tally.sumR, tally.sumRR, tally.sumXR);
    }
    // Hardest first: the larger share of wrong answers, then more of them, then the number.
    std::stable_sort(s.questions.begin(), s.questions.end(),
                     [](const QuestionSummary& x, const QuestionSummary& y) {
                       const long long left = static_cast<long long>(x.wrong) * y.Answered();
                       const long long right = static_cast<long long>(y.wrong) * x.Answered();
                       if (left != right)
                         return left > right;
                       return x.wrong > y.wrong;
                     });
  }
  return summaries;
}

std::string ResultsStats::Report() const {
  std::string out;
  for (const TestSummary& test : Summaries()) {
    // Texts of the files, shown as a terminal would not obey them.
    out += (out.empty() ? "" : "\n") + PrintableText(test.title) + " (" +
           PrintableText(test.fileName) + ")\n";
    out += "  runs: " + std::to_string(test.runs) + ", takers: " + std::to_string(test.takers) +
           ", average score: " + std::to_string(test.average) + "%\n";
    std::size_t width = 10;  // the label column, the runs right-aligned after it
    int most = 0;
    for (const BandSummary& band : test.bands) {
      width = std::max(width, BandLabel(band).size() + 2);
      most = std::max(most, band.runs);
    }
    out += "  score" + std::string(width - 5, ' ') + "runs\n";
    for (const BandSummary& band : test.bands) {
      const std::string label = BandLabel(band);
      // The bar shows the spread; a large class is scaled to fit a line.
      const int bar = most <= kBarWidth ? band.runs : (band.runs * kBarWidth + most - 1) / most;
      out += "  " + label + std::string(width - label.size(), ' ') +
             PadLeft(std::to_string(band.runs), 4) +
             (band.runs > 0 ? "  " + std::string(static_cast<std::size_t>(bar), '#') : "") + "\n";
    }
    out += "  question  right answers\n";
    for (const QuestionSummary& q : test.questions) {
      std::string line = "  " + PadLeft(std::to_string(q.number), 8) + "  " +
                         std::to_string(q.right) + " of " + std::to_string(q.Answered());
      if (q.Answered() > 0)
        line += " (" + std::to_string(q.PercentRight()) + "%)";
      if (q.discrimination)
        line += ", discrimination " + TwoDecimals(*q.discrimination);
      if (q.mostChosen != 0)
        line += ", most chose " + std::string(1, q.mostChosen);
      if (q.notReached > 0)
        line += ", " + std::to_string(q.notReached) + " not reached";
      out += line + "\n";
    }
  }
  return out;
}

int StatsCommand(const std::vector<std::filesystem::path>& given, std::ostream& out,
                 std::ostream& err) {
  const ResultsFileList list = ListResultsFiles(given, err);
  ResultsStats stats;
  const int status = ReadResultsFiles(list.files, err, [&](const ResultsRow& row) {
    stats.Add(row);
    return true;
  });
  out << stats.Report();
  return status == 0 && !list.failed && out ? 0 : 1;
}

}  // namespace ql
