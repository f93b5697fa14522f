#pragma once

#include <string>

#include "support/headless_rig.hpp"

namespace ql::testing {

// The headless rig, read back also from what is drawn but not yet shown: a screen that
// returns without waiting again leaves its last drawing unpresented.
struct ScreenFixture : HeadlessRig {
  std::string DrawnRow(int row) const {
    std::string text;
    for (int col = 1; col <= kColumns; ++col)
      text.push_back(static_cast<char>(tk.Screen().At(col, row).ch));
    return text;
  }
  std::uint8_t DrawnAttr(int col, int row) const { return tk.Screen().At(col, row).attr; }
};

}  // namespace ql::testing
