#pragma once

#include <cstdint>

#include "platform/key_codes.hpp"

namespace ql {

// The step a code moves a highlight by in the answer choice and the button bar: back for
// Left, Up and the mouse moving up or left; forward for Right, Down, Space and the mouse
// moving down or right; 0 for every other code.
inline int StepOf(std::uint8_t key) {
  switch (key) {
    case key::kLeft:
    case key::kUp:
    case key::kMouseUp:
    case key::kMouseLeft:
      return -1;
    case key::kRight:
    case key::kDown:
    case key::kMouseDown:
    case key::kMouseRight:
    case key::kSpace:
      return 1;
    default:
      return 0;
  }
}

// Position 1 to count moved by one step; past either end it comes round to the other.
inline int WrapStep(int current, int step, int count) {
  current += step;
  if (current < 1)
    return count;
  if (current > count)
    return 1;
  return current;
}

}  // namespace ql
