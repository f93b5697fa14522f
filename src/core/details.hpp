#pragma once

#include <array>
#include <string>

namespace ql {

// What the taker typed before the test: the detail fields and their labels. Value 1 is the
// taker's name, from which the results file is named.
struct TakerDetails {
  static constexpr int kMaxFields = 5;
  static constexpr int kFieldLength = 60;

  int DetailCount = 0;  // 0 until details are asked
  std::array<std::string, kMaxFields> DetailLabels;
  std::array<std::string, kMaxFields> DetailValues;  // trailing blanks removed

  const std::string& TakerName() const { return DetailValues[0]; }
};

}  // namespace ql
