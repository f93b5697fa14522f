#include "gradebook/results_stats.hpp"

#include <algorithm>
#include <cstdio>

namespace ql {
namespace {

constexpr int kBarWidth = 40;

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

void ResultsStats::Add(const ResultsRow& row) {
  auto test = std::find_if(tests_.begin(), tests_.end(), [&](const TestTally& t) {
    return t.fileName == row.fileName && t.title == row.title;
  });
  if (test == tests_.end()) {
    test = tests_.insert(tests_.end(), TestTally{row.title, row.fileName, 0, 0, {}, {}});
  }
  const int percentage = std::clamp(row.percentage, 0, 100);
  ++test->runs;
  test->percentageSum += percentage;
  ++test->bands[static_cast<std::size_t>(std::min(percentage / 10, 9))];
  for (const WrongAnswer& w : row.incorrectAnswers) {
    QuestionTally& q = test->questions[w.question];
    if (w.answer >= 'A' && w.answer <= 'F') {
      ++q.wrong;
      ++q.chosen[static_cast<std::size_t>(w.answer - 'A')];
    } else if (w.answer == 'X') {
      ++q.notReached;
    } else {
      ++q.wrong;  // a letter past F: still the taker's wrong answer
    }
  }
  for (const int question : row.correctAnswers) {
    ++test->questions[question].right;
  }
}

std::string ResultsStats::Report() const {
  std::string out;
  for (const TestTally& test : tests_) {
    out += (out.empty() ? "" : "\n") + test.title + " (" + test.fileName + ")\n";
    out += "  runs: " + std::to_string(test.runs) +
           ", average score: " + std::to_string((test.percentageSum + test.runs / 2) / test.runs) +
           "%\n";
    out += "  score     runs\n";
    const int most = *std::max_element(test.bands.begin(), test.bands.end());
    for (std::size_t band = 0; band < test.bands.size(); ++band) {
      const int runs = test.bands[band];
      const std::string range =
          std::to_string(band * 10) + "-" + std::to_string(band == 9 ? 100 : band * 10 + 9) + "%";
      // The bar shows the spread; a large class is scaled to fit a line.
      const int bar = most <= kBarWidth ? runs : (runs * kBarWidth + most - 1) / most;
      out += "  " + range + std::string(10 - range.size(), ' ') + Padded(std::to_string(runs), 4) +
             (runs > 0 ? "  " + std::string(static_cast<std::size_t>(bar), '#') : "") + "\n";
    }

    std::vector<std::pair<int, const QuestionTally*>> order;
    for (const auto& [number, tally] : test.questions) {
      order.emplace_back(number, &tally);
    }
    // Hardest first: the larger share of wrong answers, then more of them, then the number.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      const QuestionTally& x = *a.second;
      const QuestionTally& y = *b.second;
      const long long left = static_cast<long long>(x.wrong) * (y.wrong + y.right);
      const long long right = static_cast<long long>(y.wrong) * (x.wrong + x.right);
      if (left != right) {
        return left > right;
      }
      return x.wrong > y.wrong;
    });
    out += "  question  wrong answers\n";
    for (const auto& [number, tally] : order) {
      const int answered = tally->wrong + tally->right;
      std::string line = "  " + Padded(std::to_string(number), 8) + "  " +
                         std::to_string(tally->wrong) + " of " + std::to_string(answered);
      if (answered > 0) {
        line += " (" + std::to_string((tally->wrong * 100 + answered / 2) / answered) + "%)";
      }
      const auto chosen = std::max_element(tally->chosen.begin(), tally->chosen.end());
      if (*chosen > 0) {
        line += ", most chose " +
                std::string(1, static_cast<char>('A' + (chosen - tally->chosen.begin())));
      }
      if (tally->notReached > 0) {
        line += ", " + std::to_string(tally->notReached) + " not reached";
      }
      out += line + "\n";
    }
  }
  return out;
}

int StatsCommand(const std::filesystem::path& resultsFile, std::ostream& out, std::ostream& err) {
  ResultsStats stats;
  const int status = ReadResultsFile(resultsFile, err, [&](const ResultsRow& row) {
    stats.Add(row);
    return true;
  });
  out << stats.Report();
  return status == 0 && out ? 0 : 1;
}

}  // namespace ql
