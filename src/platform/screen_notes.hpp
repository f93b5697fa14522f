#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ql {

// What the taker is on: the highlighted answer, the selected button, the current item of a
// list, a message's text, or the field being edited. Positions are 1-based cells.
struct Focus {
  enum class Kind : std::uint8_t {
    None,
    Item,    // a highlighted item: `name` says what it is ("Answer B: Mercury", "Continue")
    Window,  // the text of the window opened last: its first character, found when shown
    Field,   // a field being edited: `width` cells from col, row; `name` its prompt when the
             // text before it does not say it (a line of a notes pad: "Line 3:")
  };
  Kind kind = Kind::None;
  int col = 0;
  int row = 0;
  int width = 0;
  std::string name;
  friend bool operator==(const Focus&, const Focus&) = default;
};

// An area drawn as a picture (a bar chart, a scale): a reader of the screen says `said` in
// its place instead of its characters.
struct Picture {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string said;
  friend bool operator==(const Picture&, const Picture&) = default;
};

// What a frame means beyond its cells, for displays that read the screen out rather than
// show it. The screens record it as they draw; every display gets it with every frame.
struct ScreenNotes {
  Focus focus;
  std::vector<Picture> pictures;
  int windows = 0;  // windows open
  // The window opened last, frame included, while one is open.
  int windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  std::uint32_t screenSerial = 0;  // changes whenever a whole new screen is started
};

}  // namespace ql
