#pragma once

#include <string>

#include "platform/headless.hpp"
#include "platform/toolkit.hpp"
#include "support/temp_directory.hpp"

namespace ql::testing {

using testing_support::TempDirectory;

// A toolkit on the headless backend: scripted input, virtual time, recorded tones.
struct HeadlessRig {
  explicit HeadlessRig(bool colour = true, bool mouse = true)
      : display(clock, colour, mouse), speaker(clock), tk(display, clock, speaker) {}

  // The attribute of a cell of the last presented frame.
  std::uint8_t AttrAt(int col, int row) const { return display.LastFrame().At(col, row).attr; }
  std::uint8_t CharAt(int col, int row) const { return display.LastFrame().At(col, row).ch; }
  // Text of the last presented frame from col, count characters.
  std::string TextAt(int col, int row, std::size_t count) const {
    return display.RowText(row).substr(static_cast<std::size_t>(col - 1), count);
  }

  VirtualClock clock;
  HeadlessDisplay display;
  RecordingSpeaker speaker;
  Toolkit tk;
};

}  // namespace ql::testing
