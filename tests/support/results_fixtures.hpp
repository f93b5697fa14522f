#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/results_record.hpp"

namespace ql {

// The bytes of an expected file in tests/core/data.
inline std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(QL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!in)
    throw std::runtime_error("missing test data " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline ScreenTexts DefaultTexts() {
  ScreenTexts texts;
  SetDefaultTexts(texts);
  return texts;
}

inline constexpr std::uint16_t kMarch7th2024 = (44 << 9) | (3 << 5) | 7;

// The run of the examples: Mary Ann Williamson takes the sequential test "math"; the lists
// are filled in by each test.
inline RunRecord MathRecord(int totalQuestions = 12) {
  RunRecord record;
  record.title = "Fractions";
  record.totalQuestions = totalQuestions;
  record.testName = "math";
  record.createdDate = kMarch7th2024;
  record.sequential = true;
  record.retakeAllowed = true;
  record.details = {"Mary Ann Williamson"};
  return record;
}

inline std::vector<int> Range(int from, int to) {
  std::vector<int> numbers;
  for (int n = from; n <= to; ++n)
    numbers.push_back(n);
  return numbers;
}

}  // namespace ql
