#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/toolkit.hpp"

namespace ql {

// Attributes of the pick list, chosen once for the screen the program runs on.
struct PickColours {
  std::uint8_t frame = 0;
  std::uint8_t normal = 0;
  std::uint8_t hot = 0;        // the first capital of a normal item
  std::uint8_t highlight = 0;  // the highlighted item
};

// How a pick list is placed and drawn. The caller sets the place before each call; the
// colours and markers keep their start-up values.
struct PickSettings {
  int left = 0;        // left column of the frame; 0 centres it on the 80 columns
  int top = 0;         // top row of the frame; 0 means row 7
  int rows = 0;        // visible item rows; 0 means 10
  int frameStyle = 1;  // DrawFrame style of the frame
  PickColours colours;
  std::uint8_t leftMarker = 16;  // either side of the highlighted row
  std::uint8_t rightMarker = 17;
};

// The start-up values: the colours of a colour or a monochrome screen, the markers, a single
// frame centred from row 7 with ten rows.
PickSettings PickStartUp(bool colourFlag);

// The items the list can show: those past the 255th are not offered, and of each item at most
// 80 characters are used.
inline constexpr int kMaxPickItems = 255;
inline constexpr int kMaxPickItemLength = 80;
// The longest item text the frame can show on 80 columns; longer ones are cut for the list.
inline constexpr int kMaxPickShownLength = 73;

// Where a list of items stands on the screen, worked out at every call.
struct PickGeometry {
  int width = 0;  // item width w: the longest item + 1
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int rows = 0;  // item rows shown
  bool scrolling = false;
};
// Held so that the frame stays on the 80 x 25 screen: a frame too wide for a given left column
// moves left, and one too low for its top row shows fewer rows.
PickGeometry PickGeometryOf(const PickSettings& settings, std::span<const std::string> items);

// How the list ended: the code that ended it (PickLastKey) and the item highlighted then
// (PickChoice, from 1).
struct PickResult {
  std::uint8_t PickLastKey = 0;
  int PickChoice = 0;
  // Esc or the right button: nothing was picked.
  bool Cancelled() const;
};

// Shows the items framed in the place the settings give, starting on item 1, and lets the taker
// move with the arrows, Home, End, PgUp, PgDn, a letter (the next item whose first capital it
// is) and the mouse, until Enter or the left button picks or Esc or the right button cancels. A
// left click on a shown item picks that item. The last drawing stays on the screen. No items:
// nothing is drawn and the list ends at once as cancelled, with choice 0.
PickResult PickFromList(Toolkit& tk, const PickSettings& settings,
                        std::span<const std::string> items);

}  // namespace ql
