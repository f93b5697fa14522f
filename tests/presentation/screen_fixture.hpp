#pragma once

#include <string>

#include "support/headless_rig.hpp"

namespace ql::testing {

// The headless rig, read back also from what is drawn but not yet shown: a screen that
// returns without waiting again leaves its last drawing unpresented.
struct ScreenFixture : HeadlessRig {
  std::string DrawnRow(int row) const { return RowText(tk.Screen(), row); }
  std::uint8_t DrawnAttr(int col, int row) const { return tk.Screen().At(col, row).attr; }
};

}  // namespace ql::testing
