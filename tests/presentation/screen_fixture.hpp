#pragma once

#include <string>

#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace ql::testing {

// A toolkit on the headless display: scripted input, virtual time, recorded tones.
struct ScreenFixture {
  VirtualClock clock;
  HeadlessDisplay display{clock};
  RecordingSpeaker speaker{clock};
  Toolkit tk{display, clock, speaker};

  // Text of cells [col, col + length) of the last presented frame.
  std::string TextAt(int col, int row, int length) const {
    return display.RowText(row).substr(static_cast<std::size_t>(col - 1),
                                       static_cast<std::size_t>(length));
  }
  std::uint8_t AttrAt(int col, int row) const { return display.LastFrame().At(col, row).attr; }
  // The screen as drawn so far, shown or not.
  std::string DrawnRow(int row) const {
    std::string text;
    for (int col = 1; col <= kColumns; ++col)
      text.push_back(static_cast<char>(tk.Screen().At(col, row).ch));
    return text;
  }
  std::uint8_t DrawnAttr(int col, int row) const { return tk.Screen().At(col, row).attr; }
};

}  // namespace ql::testing
